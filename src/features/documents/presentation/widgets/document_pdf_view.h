#pragma once

#include <QByteArray>
#include <QScrollArea>

#include <memory>

class QBuffer;
class QPdfDocument;

namespace tallora {

// The pages of a PDF and nothing else, rendered by Qt's PDF renderer one under
// the other as wide as the view: printing, sharing and page formats belong to
// the screen around it.
class DocumentPdfView final : public QScrollArea {
 public:
  explicit DocumentPdfView(QWidget* parent = nullptr);
  ~DocumentPdfView() override;

  // Shows `pdf` afresh; false (and nothing shown) when it cannot be read.
  bool setDocument(const QByteArray& pdf);
  // Pages read back by the renderer.
  int pageCount() const { return pageCount_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void renderPages();

  QWidget* pages_;
  std::unique_ptr<QBuffer> bytes_;
  std::unique_ptr<QPdfDocument> document_;
  int pageCount_ = 0;
  int renderedWidth_ = 0;
};

}  // namespace tallora
