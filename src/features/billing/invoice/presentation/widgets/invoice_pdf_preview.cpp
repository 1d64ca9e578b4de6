#include "features/billing/invoice/presentation/widgets/invoice_pdf_preview.h"

#include <QBuffer>
#include <QLabel>
#include <QPdfDocument>
#include <QVBoxLayout>

namespace tallora {

InvoicePdfPreview::InvoicePdfPreview(QWidget* parent) : QScrollArea(parent), pages_(new QWidget) {
  setObjectName(QStringLiteral("InvoicePdfPreview"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  auto* column = new QVBoxLayout(pages_);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(12);
  setWidget(pages_);
}

InvoicePdfPreview::~InvoicePdfPreview() = default;

bool InvoicePdfPreview::setDocument(const QByteArray& pdf) {
  auto* column = static_cast<QVBoxLayout*>(pages_->layout());
  while (QLayoutItem* item = column->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  pageCount_ = 0;
  QBuffer buffer;
  buffer.setData(pdf);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  if (document.status() != QPdfDocument::Status::Ready) return false;
  pageCount_ = document.pageCount();
  for (int page = 0; page < pageCount_; ++page) {
    const QSizeF points = document.pagePointSize(page);
    const QSize size = (points * 1.1).toSize();
    auto* label = new QLabel(pages_);
    label->setObjectName(QStringLiteral("InvoicePdfPage"));
    label->setPixmap(QPixmap::fromImage(document.render(page, size)));
    label->setStyleSheet(QStringLiteral("background: white; border: 1px solid rgba(0,0,0,40);"));
    column->addWidget(label, 0, Qt::AlignHCenter);
  }
  column->addStretch(1);
  return true;
}

}  // namespace tallora
