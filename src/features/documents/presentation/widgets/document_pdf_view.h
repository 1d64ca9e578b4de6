#pragma once

#include <QByteArray>
#include <QScrollArea>

namespace tallora {

// The pages of a PDF and nothing else, rendered by Qt's PDF renderer one under
// the other as wide as the view: printing, sharing and page formats belong to
// the screen around it. Drawn by the PDF module, loaded by the first view
// made; without it, the view says why and shows no pages.
class DocumentPdfView : public QScrollArea {
 public:
  static DocumentPdfView* create(QWidget* parent = nullptr);

  // Shows `pdf`; false (and nothing shown) when it cannot be read.
  virtual bool setDocument(const QByteArray& pdf);
  // Pages of the document read back by the renderer.
  int pageCount() const { return pageCount_; }

 protected:
  explicit DocumentPdfView(QWidget* parent);

  int pageCount_ = 0;
};

}  // namespace tallora
