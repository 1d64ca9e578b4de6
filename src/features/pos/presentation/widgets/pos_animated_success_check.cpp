#include "features/pos/presentation/widgets/pos_animated_success_check.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"

#include <QEasingCurve>
#include <QPainter>

#include <algorithm>

namespace tallora {
namespace {

// How much of the green the pale ring around the disc carries.
constexpr double kRingTint = 0.14;

// `t` mapped onto the interval [begin, end] of the animation, clamped to 0..1.
double within(double t, double begin, double end) { return std::clamp((t - begin) / (end - begin), 0.0, 1.0); }

void drawCircle(QPainter& painter, const QPointF& centre, double diameter, const QColor& color) {
  painter.setBrush(color);
  painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

}  // namespace

PosAnimatedSuccessCheck::PosAnimatedSuccessCheck(QWidget* parent)
    : QWidget(parent), playback_(new PosSuccessCheckPlayback(this, kDurationMs)) {
  setFixedSize(kSize, kSize);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

double PosAnimatedSuccessCheck::scaleAt(double t) {
  // Ease out to a small overshoot over the first 70 %, then settle.
  if (t <= 0.7) return 0.35 + (1.08 - 0.35) * QEasingCurve(QEasingCurve::OutCubic).valueForProgress(within(t, 0, 0.7));
  return 1.08 + (1.0 - 1.08) * QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(within(t, 0.7, 1.0));
}

double PosAnimatedSuccessCheck::opacityAt(double t) {
  return QEasingCurve(QEasingCurve::OutQuad).valueForProgress(within(t, 0, 0.45));
}

double PosAnimatedSuccessCheck::haloAt(double t) {
  return QEasingCurve(QEasingCurve::OutCubic).valueForProgress(within(t, 0.15, 1.0));
}

void PosAnimatedSuccessCheck::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  playback_->shown();
}

void PosAnimatedSuccessCheck::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QPointF centre = QRectF(rect()).center();

  // The halo grows and fades out.
  const double halo = haloAt(playback_->progress());
  painter.save();
  painter.setOpacity((1 - halo) * 0.3);
  drawCircle(painter, centre, 108 * (0.7 + 0.3 * halo), withAlpha(roleColor(ColorRole::success, this), 0.16));
  painter.restore();

  // The badge: a pale ring around the solid green disc with the white check.
  painter.save();
  painter.setOpacity(opacityAt(playback_->progress()));
  painter.translate(centre);
  const double scale = scaleAt(playback_->progress());
  painter.scale(scale, scale);
  // The ring is the green's tint laid opaque over the page.
  drawCircle(painter, {0, 0}, 82,
             mix(roleColor(ColorRole::pageBackground, this), roleColor(ColorRole::authorized, this), kRingTint));
  drawCircle(painter, {0, 0}, 58, roleColor(ColorRole::success, this));
  MaterialIcons::paint(painter, QRectF(-17, -17, 34, 34), MaterialIcons::check, roleColor(ColorRole::onAccent, this));
  painter.restore();
}

}  // namespace tallora
