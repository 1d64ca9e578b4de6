/*
 * Shows a PDF as a scrolling column of page pictures fitted to the viewport's width. setDocument()
 * loads the bytes and renderPages() rebuilds every page label. The show, resize and deferred
 * passes render again only when the viewport's width differs from renderedWidth_. The file also
 * exports a C-named factory for the view.
 */
#include "features/documents/presentation/widgets/qt_document_pdf_view.h"

#include <QBuffer>
#include <QLabel>
#include <QPdfDocument>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tallora {
namespace {

constexpr int kPageMargin = 16;

}  // namespace

QtDocumentPdfView::QtDocumentPdfView(QWidget* parent) : DocumentPdfView(parent), pages_(new QWidget) {
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  auto* column = new QVBoxLayout(pages_);
  column->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
  column->setSpacing(12);
  setWidget(pages_);
}

QtDocumentPdfView::~QtDocumentPdfView() = default;

// The old document goes before its buffer is replaced, since QPdfDocument reads from the device it
// was given. On a failed load document_ stays null, the old pages are cleared and false is
// returned.
bool QtDocumentPdfView::setDocument(const QByteArray& pdf) {
  pageCount_ = 0;
  document_.reset();
  bytes_ = std::make_unique<QBuffer>();
  // QBuffer accepts new data only while closed, so this comes before open().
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
    if (document_ && viewport()->width() != renderedWidth_) renderPages();
  });
  return ready;
}

void QtDocumentPdfView::showEvent(QShowEvent* event) {
  QScrollArea::showEvent(event);
  if (document_ && viewport()->width() != renderedWidth_) renderPages();
}

void QtDocumentPdfView::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (document_ && viewport()->width() != renderedWidth_) renderPages();
}

void QtDocumentPdfView::renderPages() {
  auto* column = static_cast<QVBoxLayout*>(pages_->layout());
  while (QLayoutItem* item = column->takeAt(0)) {
    // The trailing stretch has no widget, and deleting null does nothing.
    delete item->widget();
    delete item;
  }
  renderedWidth_ = viewport()->width();
  if (!document_) return;
  // With a viewport of 800 and a scroll bar of 14, the width is 800 - 32 - 14 = 754. A page of 595
  // x 842 points then becomes 754 x 1067.
  const int width = std::max(120, renderedWidth_ - 2 * kPageMargin - verticalScrollBar()->sizeHint().width());
  const qreal ratio = devicePixelRatioF();
  for (int page = 0; page < pageCount_; ++page) {
    const QSizeF points = document_->pagePointSize(page);
    const QSize size(width, qRound(width * points.height() / std::max<qreal>(1, points.width())));
    // Rendered in device pixels, 1508 x 2134 for that page at ratio 2, then tagged with the ratio
    // so it is still laid out as 754 x 1067.
    QImage image = document_->render(page, size * ratio);
    image.setDevicePixelRatio(ratio);
    auto* label = new QLabel(pages_);
    label->setObjectName(QStringLiteral("DocumentPdfPage"));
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

// The parent owns the view; with a null parent the caller does.
extern "C" Q_DECL_EXPORT tallora::DocumentPdfView* tallora_make_document_pdf_view(QWidget* parent) {
  return new tallora::QtDocumentPdfView(parent);
}
