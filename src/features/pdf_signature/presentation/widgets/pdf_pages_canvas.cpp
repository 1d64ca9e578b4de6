#include "features/pdf_signature/presentation/widgets/pdf_pages_canvas.h"

#include "features/pdf_signature/presentation/widgets/pdf_page_images.h"
#include "features/pdf_signature/presentation/widgets/pdf_viewer_geometry.h"
#include "presentation/theme/artwork_colors.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace tallora {

PdfPagesCanvas::PdfPagesCanvas(PdfPageImages* images, QWidget* parent) : QWidget(parent), images_(images) {
  setObjectName(QStringLiteral("PdfPagesCanvas"));
  connect(images_, &PdfPageImages::pageReady, this, [this](int index) { update(pageRect(index).toAlignedRect()); });
}

void PdfPagesCanvas::setLayout(double pageWidth, const QList<double>& heights, int bottomMargin) {
  pageWidth_ = pageWidth;
  heights_ = heights;
  bottomMargin_ = bottomMargin;
  // Where each page starts, so a paint while scrolling finds its pages without adding up all before them.
  starts_.clear();
  starts_.reserve(heights.size());
  double start = 0;
  for (const double height : heights) {
    starts_ << start;
    start += height + PdfViewerGeometry::kPageGap;
  }
  const double total = heights.isEmpty() ? 0 : PdfViewerGeometry::pageStart(heights, int(heights.size())) - 4;
  setMinimumSize(int(std::ceil(pageWidth + 2 * kMargin)), int(std::ceil(total + kMargin + bottomMargin)));
  update();
}

QRectF PdfPagesCanvas::pageRect(int index) const {
  if (index < 0 || index >= heights_.size()) return {};
  const double left = std::max<double>(kMargin, (width() - pageWidth_) / 2);
  return QRectF(left, kMargin + starts_[index], pageWidth_, heights_[index]);
}

int PdfPagesCanvas::pageAt(QPointF point) const {
  for (int i = 0; i < heights_.size(); ++i) {
    if (pageRect(i).contains(point)) return i;
  }
  return -1;
}

void PdfPagesCanvas::paintEvent(QPaintEvent* event) {
  // The pictures kept are those of the pages on screen and one on each side
  // (a short scroll back finds it drawn): memory follows the screen, not the
  // pages visited. A page at the viewer's width is several MiB.
  const QRectF visible = visibleRegion().boundingRect();
  int onScreen = 0;
  for (int i = 0; i < heights_.size(); ++i) {
    const QRectF page = pageRect(i);
    if (page.top() > visible.bottom()) break;
    if (page.bottom() >= visible.top()) ++onScreen;
  }
  images_->setCacheLimit(onScreen + 2);

  QPainter painter(this);
  const QRectF exposed = event->rect();
  const qreal ratio = devicePixelRatioF();
  for (int i = 0; i < heights_.size(); ++i) {
    const QRectF page = pageRect(i);
    if (page.bottom() < exposed.top()) continue;
    if (page.top() > exposed.bottom()) break;
    // A soft shadow under a white sheet: only its edges are blended, the sheet covers the rest.
    const QColor shadow = PaperColors::shadow();
    const double sheetBottom = page.bottom();
    painter.fillRect(QRectF(QPointF(page.left() - 1, page.top() + 2), QPointF(page.left(), sheetBottom)), shadow);
    painter.fillRect(QRectF(QPointF(page.right(), page.top() + 2), QPointF(page.right() + 1, sheetBottom)), shadow);
    painter.fillRect(QRectF(QPointF(page.left() - 1, sheetBottom), QPointF(page.right() + 1, sheetBottom + 3)), shadow);
    painter.fillRect(page, PaperColors::paper());
    const QImage image = images_->image(i, (page.size() * ratio).toSize());
    if (!image.isNull()) painter.drawImage(page, image);
  }
}

void PdfPagesCanvas::mousePressEvent(QMouseEvent* event) {
  const int index = pageAt(event->position());
  if (index < 0) return;
  if (event->button() == Qt::RightButton) {
    emit pageMenuRequested(index, event->position() - pageRect(index).topLeft(), event->globalPosition().toPoint());
  } else if (event->button() == Qt::LeftButton) {
    emit pageClicked(index);
  }
}

}  // namespace tallora
