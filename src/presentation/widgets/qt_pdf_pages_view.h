#pragma once

#include "presentation/widgets/pdf_page_column.h"
#include "presentation/widgets/pdf_pages_view.h"

#include <QByteArray>
#include <QScrollArea>

#include <memory>

class QBuffer;
class QPdfDocument;

namespace tallora {

// The pages of a PDF and nothing else, rendered by Qt's PDF renderer one under
// the other as wide as the view: printing, sharing and page formats belong to
// the screen around it. The PDF module's own.
class QtPdfPagesView final : public PdfPagesView {
 public:
  explicit QtPdfPagesView(QWidget* parent);
  ~QtPdfPagesView() override;

  // Shows `pdf` afresh; false (and nothing shown) when it cannot be read.
  bool setDocument(const QByteArray& pdf) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void renderPages();

  PdfPageColumn pages_;
  std::unique_ptr<QBuffer> bytes_;
  std::unique_ptr<QPdfDocument> document_;
  int renderedWidth_ = 0;
};

}  // namespace tallora
