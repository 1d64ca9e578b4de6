/*
 * Draws a three-quarter arc whose start follows a looping animation: each new value schedules a
 * repaint, which reads the current angle back. The animation starts on show and stops on hide.
 */
#include "presentation/widgets/progress_ring.h"

#include <QPainter>
#include <QVariantAnimation>

namespace tallora {

ProgressRing::ProgressRing(int diameter, QColor color, QWidget* parent)
    : QWidget(parent), diameter_(diameter), color_(std::move(color)), spin_(new QVariantAnimation(this)) {
  setFixedSize(diameter, diameter);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  spin_->setStartValue(0.0);
  spin_->setEndValue(360.0);
  spin_->setDuration(1000);
  spin_->setLoopCount(-1);
  connect(spin_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

// The invalid colour passed on is not painted, because a set role wins until `setColor` clears it.
ProgressRing::ProgressRing(int diameter, ColorRole role, QWidget* parent) : ProgressRing(diameter, QColor(), parent) {
  role_ = role;
}

void ProgressRing::setColor(const QColor& color) {
  color_ = color;
  role_.reset();
  update();
}

void ProgressRing::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal stroke = std::max(2.0, diameter_ / 10.0);
  // The pen is centred on the outline, so the inset keeps it unclipped: diameter 40 gives stroke
  // 4, its outer edge 2 inside the widget.
  const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
  QPen pen(role_ ? roleColor(*role_, this) : color_, stroke, Qt::SolidLine, Qt::RoundCap);
  painter.setPen(pen);
  // drawArc takes sixteenths of a degree, counter-clockwise when positive; the minus makes it turn
  // clockwise, 90 degrees giving -1440.
  const int start = static_cast<int>(-spin_->currentValue().toDouble() * 16);
  painter.drawArc(box, start, 270 * 16);
}

void ProgressRing::showEvent(QShowEvent* event) {
  spin_->start();
  QWidget::showEvent(event);
}

void ProgressRing::hideEvent(QHideEvent* event) {
  spin_->stop();
  QWidget::hideEvent(event);
}

}  // namespace tallora
