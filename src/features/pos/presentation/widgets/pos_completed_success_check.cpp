#include "features/pos/presentation/widgets/pos_completed_success_check.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/theme_cross_fade.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

namespace tallora {
namespace {

// `t` mapped onto the interval [begin, end] of the animation, clamped to 0..1.
double phaseOf(double t, double begin, double end) { return std::clamp((t - begin) / (end - begin), 0.0, 1.0); }

double eased(QEasingCurve::Type curve, double t, double begin, double end) {
  return QEasingCurve(curve).valueForProgress(phaseOf(t, begin, end));
}

void drawDisc(QPainter& painter, double diameter, const QColor& color) {
  painter.setBrush(color);
  painter.drawEllipse(QPointF(0, 0), diameter / 2, diameter / 2);
}

}  // namespace

PosCompletedSuccessCheck::Frame PosCompletedSuccessCheck::frameAt(double t) {
  Frame frame;
  frame.circleScale = 0.55 + 0.45 * eased(QEasingCurve::OutBack, t, 0.0, 0.58);
  frame.checkScale = eased(QEasingCurve::OutBack, t, 0.28, 0.76);
  frame.checkOpacity = eased(QEasingCurve::OutQuad, t, 0.24, 0.52);
  frame.haloScale = 0.75 + 0.70 * eased(QEasingCurve::OutCubic, t, 0.05, 0.75);
  // Up over the first 35 % of its interval, down over the rest.
  const double halo = phaseOf(t, 0.0, 0.85);
  frame.haloOpacity = halo <= 0.35 ? 0.55 * halo / 0.35 : 0.55 * (1 - (halo - 0.35) / 0.65);
  return frame;
}

PosCompletedSuccessCheck::PosCompletedSuccessCheck(QWidget* parent)
    : QWidget(parent), animation_(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("PosCompletedSuccessCheck"));
  setFixedSize(kSize, kSize);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  animation_->setStartValue(0.0);
  animation_->setEndValue(1.0);
  animation_->setDuration(kDurationMs);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    progress_ = value.toDouble();
    update();
  });
}

bool PosCompletedSuccessCheck::isRunning() const { return animation_->state() == QAbstractAnimation::Running; }

void PosCompletedSuccessCheck::replay() {
  animation_->stop();
  ++generation_;
  started_ = false;
  progress_ = 0;
  update();
  if (isVisible()) scheduleStart();
}

void PosCompletedSuccessCheck::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!started_) scheduleStart();
}

void PosCompletedSuccessCheck::scheduleStart() {
  // After the frame that first shows the check, if it is still shown then.
  const int generation = generation_;
  QTimer::singleShot(0, this, [self = QPointer<PosCompletedSuccessCheck>(this), generation] {
    if (!self || self->started_ || self->generation_ != generation || !self->isVisible()) return;
    self->started_ = true;
    if (interfaceMotionReduced()) {
      self->progress_ = 1;
      self->update();
    } else {
      self->animation_->start();
    }
  });
}

void PosCompletedSuccessCheck::paintEvent(QPaintEvent*) {
  const bool dark = AppTheme::themeOf(this).dark;
  const Frame frame = frameAt(progress_);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.translate(QRectF(rect()).center());

  painter.save();
  painter.setOpacity(frame.haloOpacity);
  painter.scale(frame.haloScale, frame.haloScale);
  drawDisc(painter, 72, withAlpha(kSuccessGreen, dark ? 0.15 : 0.10));
  painter.restore();

  painter.save();
  painter.scale(frame.circleScale, frame.circleScale);
  drawDisc(painter, kSize, dark ? QColor(0x17, 0x3B, 0x22) : QColor(0xE3, 0xF4, 0xE7));
  drawDisc(painter, 90, withAlpha(kSuccessGreen, dark ? 0.18 : 0.12));
  painter.setOpacity(frame.checkOpacity);
  painter.scale(frame.checkScale, frame.checkScale);
  MaterialIcons::paint(painter, QRectF(-30, -30, 60, 60), MaterialIcons::check, kSuccessGreen);
  painter.restore();
}

}  // namespace tallora
