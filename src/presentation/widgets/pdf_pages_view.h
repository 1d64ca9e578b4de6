#pragma once

#include <QByteArray>
#include <QScrollArea>

namespace tallora {

// The pages of a PDF and nothing else, rendered by Qt's PDF renderer one under
// the other as wide as the view: printing, sharing and page formats belong to
// the screen around it (the invoice detail, the documents' viewer, the narrow
// document screens). Each page is a QLabel named "PdfPage". Drawn by the PDF
// module, loaded by the first view made; without it, the view says why and
// shows no pages.
class PdfPagesView : public QScrollArea {
 public:
  static PdfPagesView* create(QWidget* parent = nullptr);

  // Shows `pdf` afresh; false (and nothing shown) when it cannot be read.
  virtual bool setDocument(const QByteArray& pdf);
  // Pages of the document read back by the renderer.
  int pageCount() const { return pageCount_; }

 protected:
  explicit PdfPagesView(QWidget* parent);

  int pageCount_ = 0;
};

}  // namespace tallora
