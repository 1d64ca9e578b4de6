/*
 * Reads a PDF from memory with QPdfDocument and renders each page to an image as wide as the page
 * column. setDocument swaps the document and renders at once; show and resize events render again
 * only when the column's width no longer equals renderedWidth_, the width of the last render.
 */
#include "presentation/widgets/qt_pdf_pages_view.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

namespace tallora {

QtPdfPagesView::QtPdfPagesView(QWidget* parent) : PdfPagesView(parent), pages_(*this) {
  setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
}

QtPdfPagesView::~QtPdfPagesView() = default;

bool QtPdfPagesView::setDocument(const QByteArray& pdf) {
  pageCount_ = 0;
  // The old document goes first because it reads from bytes_. The new buffer is a member too,
  // since pages are read from it after load.
  document_.reset();
  bytes_ = std::make_unique<QBuffer>();
  bytes_->setData(pdf);
  bytes_->open(QIODevice::ReadOnly);
  auto document = std::make_unique<QPdfDocument>();
  document->load(bytes_.get());
  const bool ready = document->status() == QPdfDocument::Status::Ready;
  if (ready) {
    document_ = std::move(document);
    pageCount_ = document_->pageCount();
  }
  renderPages();
  // A panel that has just opened gets its final width after this turn.
  QTimer::singleShot(0, this, [this] {
    if (document_ && pages_.pageWidth() != renderedWidth_) renderPages();
  });
  return ready;
}

void QtPdfPagesView::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  if (document_ && pages_.pageWidth() != renderedWidth_) renderPages();
}

void QtPdfPagesView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (document_ && pages_.pageWidth() != renderedWidth_) renderPages();
}

void QtPdfPagesView::renderPages() {
  const int width = pages_.pageWidth();
  renderedWidth_ = width;
  QList<QImage> images;
  if (document_) {
    const qreal ratio = devicePixelRatioF();
    for (int page = 0; page < pageCount_; ++page) {
      const QSizeF points = document_->pagePointSize(page);
      // Keeps the page's proportions: 595 x 842 points at width 800 gives a height of 1132. The
      // lower bound of 1 avoids dividing by zero.
      const QSize size(width, qRound(width * points.height() / std::max<qreal>(1, points.width())));
      images << document_->render(page, size * ratio);
      // At ratio 2 an 800 wide page holds 1600 pixels and still lays out as 800.
      images.last().setDevicePixelRatio(ratio);
    }
  }
  pages_.show(images, QStringLiteral("PdfPage"));
}

}  // namespace tallora

extern "C" Q_DECL_EXPORT tallora::PdfPagesView* tallora_make_pdf_pages_view(QWidget* parent) {
  return new tallora::QtPdfPagesView(parent);
}
