#include "features/billing/invoice/presentation/widgets/qt_invoice_pdf_preview.h"

#include <QLabel>
#include <QPdfDocument>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

constexpr int kMargin = 16;
constexpr qreal kRenderDpi = 150;

}  // namespace

QtInvoicePdfPreview::QtInvoicePdfPreview(QWidget* parent) : InvoicePdfPreview(parent), pages_(new QWidget) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* column = new QVBoxLayout(pages_);
  column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  column->setSpacing(12);
  setWidget(pages_);
}

QtInvoicePdfPreview::~QtInvoicePdfPreview() = default;

bool QtInvoicePdfPreview::setDocument(const QByteArray& pdf) {
  pageCount_ = 0;
  rendered_.clear();
  // Loaded from a file, which ends before load() returns; the file and the
  // document go as soon as the pages are drawn.
  QTemporaryFile file;
  bool ready = !pdf.isEmpty() && file.open() && file.write(pdf) == pdf.size() && file.flush();
  if (ready) {
    QPdfDocument document;
    ready = document.load(file.fileName()) == QPdfDocument::Error::None && document.pageCount() > 0;
    for (int page = 0; ready && page < document.pageCount(); ++page) {
      rendered_ << document.render(page, (document.pagePointSize(page) * kRenderDpi / 72.0).toSize());
    }
  }
  if (ready) pageCount_ = static_cast<int>(rendered_.size());
  renderPages();
  return ready;
}

void QtInvoicePdfPreview::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (!rendered_.isEmpty() && viewport()->width() != renderedWidth_) renderPages();
}

void QtInvoicePdfPreview::renderPages() {
  auto* column = static_cast<QVBoxLayout*>(pages_->layout());
  while (QLayoutItem* item = column->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  renderedWidth_ = viewport()->width();
  if (rendered_.isEmpty()) return;
  // As wide as the view leaves room for (the vertical bar included), never wider.
  const int width = std::max(120, renderedWidth_ - 2 * kMargin - verticalScrollBar()->sizeHint().width());
  const qreal ratio = devicePixelRatioF();
  for (const QImage& page : rendered_) {
    QImage image = page.scaledToWidth(qRound(width * ratio), Qt::SmoothTransformation);
    image.setDevicePixelRatio(ratio);
    auto* label = new QLabel(pages_);
    label->setObjectName(QStringLiteral("InvoicePdfPage"));
    label->setPixmap(QPixmap::fromImage(image));
    label->setStyleSheet(QStringLiteral("background: white; border: 1px solid rgba(0,0,0,40);"));
    // The picture and its border, never squeezed: a label laid out before the
    // view had its size would otherwise cut the page at both ends.
    label->setFixedSize(image.deviceIndependentSize().toSize() + QSize(2, 2));
    column->addWidget(label, 0, Qt::AlignHCenter);
  }
  column->addStretch(1);
}

}  // namespace tallora

extern "C" Q_DECL_EXPORT tallora::InvoicePdfPreview* tallora_make_invoice_pdf_preview(QWidget* parent) {
  return new tallora::QtInvoicePdfPreview(parent);
}
