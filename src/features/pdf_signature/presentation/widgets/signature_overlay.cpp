/*
 * Draws the signature box over a PDF page and lets the mouse move or resize it. A press records
 * the starting rectangle, each move derives a fresh candidate from it and keeps that in `drag_`,
 * and the release commits the candidate to `rect_` and emits `changed`, or emits `tapped` when no
 * move came between. Painting, hit testing and placement all go through `shownRect`, so they agree
 * on the candidate while a drag runs. Rectangles are in page pixels, and only `place` adds the
 * page's origin.
 */
#include "features/pdf_signature/presentation/widgets/signature_overlay.h"

#include "features/pdf_signature/domain/entities/signature_rect_converter.h"
#include "features/pdf_signature/presentation/widgets/pdf_signature_glyphs.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace tallora {
namespace {

const QString kOverlayLabel = QStringLiteral("Firma electrónica");
constexpr double kOverlayLabelIcon = 20;
constexpr double kOverlayLabelGap = 4;
// Room kept between the row and the box's edges.
constexpr double kOverlayLabelInsetX = 6;
constexpr double kOverlayLabelInsetY = 2;

QSizeF overlayLabelRow(const QFont& font) {
  const QFontMetricsF metrics(font);
  return {kOverlayLabelIcon + kOverlayLabelGap + metrics.horizontalAdvance(kOverlayLabel), std::max(kOverlayLabelIcon, metrics.height())};
}

}  // namespace

// The tighter side decides, and 1 caps it so the label never grows. For a row of 140 by 20 in a
// box of 82 by 44, the insets leave 70 by 40, the ratios are 0.5 and 2, and the scale is 0.5. A
// box no larger than its insets gives 0, not a negative scale that would mirror the label.
double SignatureOverlay::labelScale(QSizeF boxSize) {
  const QSizeF row = overlayLabelRow(textFont(TextStyle::note, TextWeight::bold));
  const double width = std::max(0.0, boxSize.width() - 2 * kOverlayLabelInsetX);
  const double height = std::max(0.0, boxSize.height() - 2 * kOverlayLabelInsetY);
  return std::min({1.0, width / row.width(), height / row.height()});
}

SignatureOverlay::SignatureOverlay(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SignatureOverlay"));
  setToolTip(QStringLiteral("Arrastra para mover"));
  setCursor(Qt::SizeAllCursor);
}

void SignatureOverlay::setBox(QPointF pageOrigin, QSizeF pageSize, const QRectF& rect) {
  // A new page size or rectangle makes the running candidate stale, while a change of origin
  // alone, as when the page moves in its parent, keeps it.
  if (pageSize != pageSize_ || rect != rect_) drag_.reset();
  origin_ = pageOrigin;
  pageSize_ = pageSize;
  rect_ = rect;
  place();
}

void SignatureOverlay::setSelected(bool selected) {
  selected_ = selected;
  update();
}

void SignatureOverlay::place() {
  const QRectF box = shownRect().translated(origin_);
  // Room for the handle centred on the lower right corner.
  const int half = kHandle / 2;
  // The widget reaches 12 pixels past the box to the right and below, since a child widget's
  // painting and mouse events end at its edges. Rounding outwards keeps fractional positions from
  // trimming the box.
  setGeometry(QRectF(box.topLeft(), box.size() + QSizeF(half, half)).toAlignedRect());
  update();
}

void SignatureOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in on each side, so the outline's stroke is not cut at the widget's top and left
  // edges.
  const QRectF box(QPointF(0.5, 0.5), shownRect().size() - QSizeF(1, 1));
  QColor fill = AppTheme::accent();
  fill.setAlphaF(0.14);
  painter.setPen(QPen(AppTheme::accent(), 1.2));
  painter.setBrush(fill);
  painter.drawRoundedRect(box, 6, 6);
  // The icon and the words as one row at their own size, shrunk as a whole
  // when the box is smaller, and centred in it.
  const QFont font = textFont(TextStyle::note, TextWeight::bold);
  const QSizeF row = overlayLabelRow(font);
  const double scale = labelScale(shownRect().size());
  painter.save();
  // The calls apply to the row in reverse: it is first shifted by half its size, then scaled, then
  // moved, so its middle lands on the box's centre at any scale.
  painter.translate(box.center());
  painter.scale(scale, scale);
  painter.translate(-row.width() / 2, -row.height() / 2);
  MaterialIcons::paint(painter, QRectF(0, (row.height() - kOverlayLabelIcon) / 2, kOverlayLabelIcon, kOverlayLabelIcon),
                       PdfSignatureGlyphs::draw, AppTheme::accent());
  painter.setFont(font);
  painter.setPen(AppTheme::accent());
  painter.drawText(QRectF(kOverlayLabelIcon + kOverlayLabelGap, 0, row.width() - kOverlayLabelIcon - kOverlayLabelGap, row.height()),
                   Qt::AlignVCenter | Qt::AlignLeft, kOverlayLabel);
  // Drops the label's scale and offset, so the handle below keeps its size in a small box.
  painter.restore();
  if (!selected_) return;
  // For a box 100 wide, `box.right()` is 99.5 and the handle runs from 88 to 111, inside the area
  // `mousePressEvent` tests, 88 to 112.
  const QRectF handle(box.right() - kHandle / 2.0 + 0.5, box.bottom() - kHandle / 2.0 + 0.5, kHandle - 1, kHandle - 1);
  painter.setPen(QPen(roleColor(ColorRole::onAccent, this), 1.5));
  painter.setBrush(AppTheme::accent());
  painter.drawEllipse(handle);
  MaterialIcons::paint(painter, handle.adjusted(5, 5, -5, -5), PdfSignatureGlyphs::resize, roleColor(ColorRole::onAccent, this));
}

void SignatureOverlay::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QSizeF box = shownRect().size();
  const QPointF at = event->position();
  const QRectF handle(box.width() - kHandle / 2.0, box.height() - kHandle / 2.0, kHandle, kHandle);
  resizing_ = selected_ && handle.contains(at);
  pressed_ = true;
  // Global, because the widget itself moves during the drag and a local position would shift with
  // it.
  pressAt_ = event->globalPosition();
  pressRect_ = shownRect();
}

void SignatureOverlay::mouseMoveEvent(QMouseEvent* event) {
  if (!pressed_) return;
  const QPointF delta = event->globalPosition() - pressAt_;
  // Starts from the rectangle at the press, not from the last candidate, so what clamping took off
  // one step does not build up over the next ones.
  QRectF next = pressRect_;
  if (resizing_) {
    next.setBottomRight(pressRect_.bottomRight() + delta);
  } else {
    next.translate(delta);
  }
  drag_ = SignatureRectConverter::clampToPage(pageSize_, next);
  place();
}

void SignatureOverlay::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_ || event->button() != Qt::LeftButton) return;
  pressed_ = false;
  // Copied before the reset empties it; `rect_` then takes the value before `changed` goes out, so
  // a listener that reads `shownRect` finds the committed box.
  const std::optional<QRectF> committed = drag_;
  drag_.reset();
  if (committed) {
    rect_ = *committed;
    place();
    emit changed(*committed);
  } else {
    emit tapped();
  }
}

}  // namespace tallora
