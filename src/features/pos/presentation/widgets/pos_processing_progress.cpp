/*
 * Paints a rounded track and a segment that slides along it in an endless loop. The animation
 * supplies an eased position_ from 0 to 1, each tick asks for a repaint, and paintEvent turns the
 * position into the segment's left edge. Show and hide events start and stop the loop.
 */
#include "features/pos/presentation/widgets/pos_processing_progress.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/theme_roles.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tallora {

PosProcessingProgress::PosProcessingProgress(QWidget* parent) : QWidget(parent), slide_(new QVariantAnimation(this)) {
  setFixedHeight(4);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  slide_->setDuration(kCycleMs);
  slide_->setStartValue(0.0);
  slide_->setEndValue(1.0);
  // Each loop is a single trip, so the animation can ease it directly and position_ arrives
  // already eased.
  slide_->setEasingCurve(QEasingCurve::InOutCubic);
  slide_->setLoopCount(-1);
  connect(slide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    position_ = value.toDouble();
    update();
  });
}

bool PosProcessingProgress::isAnimating() const { return slide_->state() == QAbstractAnimation::Running; }

void PosProcessingProgress::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  slide_->start();
}

void PosProcessingProgress::hideEvent(QHideEvent* event) {
  slide_->stop();
  QWidget::hideEvent(event);
}

void PosProcessingProgress::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const double radius = height() / 2.0;
  painter.setBrush(roleColor(ColorRole::surfaceHighest, this));
  painter.drawRoundedRect(QRectF(rect()), radius, radius);
  const double segment = width() * kSegmentShare;
  painter.setBrush(roleColor(ColorRole::success, this));
  // On a bar 240 wide the segment is 72, so its left edge runs from 0 to 168 and stands at 84
  // halfway; it never leaves the track.
  painter.drawRoundedRect(QRectF(segmentLeft(width(), position_), 0, segment, height()), radius, radius);
}

}  // namespace tallora
