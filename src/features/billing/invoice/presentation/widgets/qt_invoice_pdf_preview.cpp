/*
 * Draws each page of a PDF once at a fixed resolution, keeps those images, and scales copies of
 * them to the width of the page column. setDocument fills the images and resizeEvent reuses them,
 * so a resize does not read the PDF again. Both end in renderPages, which hands the scaled copies
 * to the column.
 */
#include "features/billing/invoice/presentation/widgets/qt_invoice_pdf_preview.h"

#include <QPdfDocument>
#include <QResizeEvent>
#include <QTemporaryFile>

namespace tallora {
namespace {

// Page sizes come in points, 72 to the inch, so a page of 595 x 842 points is drawn as 1240 x 1754
// pixels.
constexpr qreal kRenderDpi = 150;

}  // namespace

QtInvoicePdfPreview::QtInvoicePdfPreview(QWidget* parent) : InvoicePdfPreview(parent), pages_(*this) {}

QtInvoicePdfPreview::~QtInvoicePdfPreview() = default;

bool QtInvoicePdfPreview::setDocument(const QByteArray& pdf) {
  pageCount_ = 0;
  rendered_.clear();
  // Loaded from a file, which ends before load() returns; the file and the
  // document go as soon as the pages are drawn.
  QTemporaryFile file;
  // The flush must come before load(), which opens the file by name and would miss bytes still
  // buffered here.
  bool ready = !pdf.isEmpty() && file.open() && file.write(pdf) == pdf.size() && file.flush();
  if (ready) {
    QPdfDocument document;
    ready = document.load(file.fileName()) == QPdfDocument::Error::None && document.pageCount() > 0;
    for (int page = 0; ready && page < document.pageCount(); ++page) {
      rendered_ << document.render(page, (document.pagePointSize(page) * kRenderDpi / 72.0).toSize());
    }
  }
  if (ready) pageCount_ = static_cast<int>(rendered_.size());
  // Runs after a failure too: the list is then empty and replaces the pages of the former
  // document.
  renderPages();
  return ready;
}

void QtInvoicePdfPreview::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (!rendered_.isEmpty() && pages_.pageWidth() != renderedWidth_) renderPages();
}

void QtInvoicePdfPreview::renderPages() {
  const int width = pages_.pageWidth();
  renderedWidth_ = width;
  const qreal ratio = devicePixelRatioF();
  QList<QImage> scaled;
  for (const QImage& page : rendered_) {
    // Scales from the kept image, not from the last copy, so repeated resizes do not add blur. A
    // width of 400 at ratio 2 gives 800 pixels, shown 400 wide.
    scaled << page.scaledToWidth(qRound(width * ratio), Qt::SmoothTransformation);
    scaled.last().setDevicePixelRatio(ratio);
  }
  pages_.show(scaled, QStringLiteral("InvoicePdfPage"));
}

}  // namespace tallora

extern "C" Q_DECL_EXPORT tallora::InvoicePdfPreview* tallora_make_invoice_pdf_preview(QWidget* parent) {
  return new tallora::QtInvoicePdfPreview(parent);
}
