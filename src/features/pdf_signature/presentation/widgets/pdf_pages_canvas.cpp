#include "features/pdf_signature/presentation/widgets/pdf_pages_canvas.h"

#include "features/pdf_signature/presentation/widgets/pdf_page_images.h"
#include "features/pdf_signature/presentation/widgets/pdf_viewer_geometry.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/theme_roles.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace tallora {

namespace {

// The paper's shadow `ink` as it shows over `background`: an opaque colour, so it is a plain fill.
QColor shadowOver(const QColor& background, QColor ink) {
  const double alpha = ink.alphaF();
  ink.setAlpha(255);
  return mix(background, ink, alpha);
}

// Where page `page`'s picture of `pixels` is drawn: from the device pixel nearest to the page's corner.
QRectF sheetRect(const QRectF& page, QSize pixels, qreal ratio) {
  const QPointF corner(std::round(page.left() * ratio) / ratio, std::round(page.top() * ratio) / ratio);
  return QRectF(corner, QSizeF(pixels) / ratio);
}

}  // namespace

PdfPagesCanvas::PdfPagesCanvas(PdfPageImages* images, QWidget* parent) : QWidget(parent), images_(images) {
  setObjectName(QStringLiteral("PdfPagesCanvas"));
  // It paints the page's background itself: nothing behind it is drawn again when it changes or scrolls.
  setAttribute(Qt::WA_OpaquePaintEvent);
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

  // Everything here is an opaque fill or a picture copied as it is, on whole
  // device pixels: a scroll paints only the strip it brings in, and Qt's
  // raster engine does these in one pass on this thread (blending and scaling
  // go span by span, handed out to its thread pool and waited for).
  QPainter painter(this);
  const QColor background = roleColor(ColorRole::pageBackground, this);
  const QColor shadow = shadowOver(background, roleColor(ColorRole::paperShadow, this));
  const QRect exposed = event->rect();
  painter.fillRect(exposed, background);
  const QRectF area(exposed);
  const qreal ratio = devicePixelRatioF();
  for (int i = 0; i < heights_.size(); ++i) {
    const QRectF page = pageRect(i);
    const QSize pixels = (page.size() * ratio).toSize();
    const QRectF sheet = sheetRect(page, pixels, ratio);
    // The sheet with its shadow: a strip holding only a row of the shadow draws that row too.
    const QRectF drawn = sheet.adjusted(-1, 0, 1, 3);
    if (drawn.bottom() <= area.top()) continue;
    if (drawn.top() >= area.bottom()) break;
    // A soft shadow under the sheet: its left and right edges and a band below.
    painter.fillRect(QRectF(sheet.left() - 1, sheet.top() + 2, 1, sheet.height() - 2), shadow);
    painter.fillRect(QRectF(sheet.right(), sheet.top() + 2, 1, sheet.height() - 2), shadow);
    painter.fillRect(QRectF(sheet.left() - 1, sheet.bottom(), sheet.width() + 2, 3), shadow);
    const QImage image = images_->image(i, pixels);
    if (image.size() == pixels) {
      // Only the exposed part of the picture is copied.
      const QRectF shown = sheet.intersected(area);
      painter.drawImage(shown, image, QRectF((shown.topLeft() - sheet.topLeft()) * ratio, shown.size() * ratio));
    } else if (!image.isNull()) {
      // A picture of another size (the zoom changed) stands in, scaled, until the new one comes.
      painter.drawImage(sheet, image);
    } else {
      painter.fillRect(sheet, roleColor(ColorRole::paper, this));
    }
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
