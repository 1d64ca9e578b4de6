#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QScrollArea>

namespace tallora {

// The pages of a PDF, rendered by Qt's PDF renderer one under the other as
// wide as the view, and nothing else: printing and sharing belong to the
// screen around it.
class InvoicePdfPreview final : public QScrollArea {
 public:
  explicit InvoicePdfPreview(QWidget* parent = nullptr);
  ~InvoicePdfPreview() override;

  // Shows `pdf`; false (and nothing shown) when it cannot be read.
  bool setDocument(const QByteArray& pdf);
  // Pages of the document read back by the renderer.
  int pageCount() const { return pageCount_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void renderPages();

  QWidget* pages_;
  QList<QImage> rendered_;  // each page once, finer than any panel shows it
  int pageCount_ = 0;
  int renderedWidth_ = 0;
};

}  // namespace tallora
