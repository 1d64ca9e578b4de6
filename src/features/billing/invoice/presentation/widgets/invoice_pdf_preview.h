#pragma once

#include <QByteArray>
#include <QScrollArea>

namespace tallora {

// The pages of a PDF, rendered by Qt's PDF renderer one under the other as
// wide as the view, and nothing else: printing and sharing belong to the
// screen around it. Drawn by the PDF module, loaded by the first preview
// made; without it, the view says why and shows no pages.
class InvoicePdfPreview : public QScrollArea {
 public:
  static InvoicePdfPreview* create(QWidget* parent = nullptr);

  // Shows `pdf`; false (and nothing shown) when it cannot be read.
  virtual bool setDocument(const QByteArray& pdf);
  // Pages of the document read back by the renderer.
  int pageCount() const { return pageCount_; }

 protected:
  explicit InvoicePdfPreview(QWidget* parent);

  int pageCount_ = 0;
};

}  // namespace tallora
