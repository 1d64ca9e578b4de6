#pragma once

#include <QByteArray>
#include <QScrollArea>

#include <memory>

namespace tallora {

// The pages of a PDF, rendered by Qt's PDF renderer one under the other, and
// nothing else: printing and sharing belong to the screen around it.
class InvoicePdfPreview final : public QScrollArea {
 public:
  explicit InvoicePdfPreview(QWidget* parent = nullptr);
  ~InvoicePdfPreview() override;

  // Shows `pdf`; false (and nothing shown) when it cannot be read.
  bool setDocument(const QByteArray& pdf);
  // Pages of the document read back by the renderer.
  int pageCount() const { return pageCount_; }

 private:
  QWidget* pages_;
  int pageCount_ = 0;
};

}  // namespace tallora
