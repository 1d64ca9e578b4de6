/*
 * Draws the success check as a function of time: frameAt turns the progress of playback_, from 0
 * to 1, into scales and opacities, and paintEvent lays halo, discs and check over one another with
 * them. No drawing state is kept between paints, so the picture depends only on the progress and
 * the theme. showEvent tells playback_ that the widget has been shown.
 */
#include "features/pos/presentation/widgets/pos_completed_success_check.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"

#include <QEasingCurve>
#include <QPainter>

#include <algorithm>

namespace tallora {
namespace {

// How much of the green the opaque disc behind the check carries.
constexpr double kDiscTint = 0.14;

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

// At t = 1 the disc and check stand at scale 1, the check is fully opaque and the halo's opacity
// is 0, so the resting picture has no halo.
PosCompletedSuccessCheck::Frame PosCompletedSuccessCheck::frameAt(double t) {
  Frame frame;
  // OutBack runs past 1 before it settles, so the disc briefly grows beyond its final size and is
  // back at it by t = 0.58.
  frame.circleScale = 0.55 + 0.45 * eased(QEasingCurve::OutBack, t, 0.0, 0.58);
  // Starts while the disc is still growing, so the two movements overlap.
  frame.checkScale = eased(QEasingCurve::OutBack, t, 0.28, 0.76);
  frame.checkOpacity = eased(QEasingCurve::OutQuad, t, 0.24, 0.52);
  frame.haloScale = 0.75 + 0.70 * eased(QEasingCurve::OutCubic, t, 0.05, 0.75);
  // Up over the first 35 % of its interval, down over the rest.
  const double halo = phaseOf(t, 0.0, 0.85);
  // Both branches give 0.55 where they meet. At t = 0.425 the phase is 0.5 and the opacity 0.55 *
  // (1 - 0.15 / 0.65), about 0.42; from t = 0.85 on it is 0.
  frame.haloOpacity = halo <= 0.35 ? 0.55 * halo / 0.35 : 0.55 * (1 - (halo - 0.35) / 0.65);
  return frame;
}

PosCompletedSuccessCheck::PosCompletedSuccessCheck(QWidget* parent)
    : QWidget(parent), playback_(new PosSuccessCheckPlayback(this, kDurationMs)) {
  setObjectName(QStringLiteral("PosCompletedSuccessCheck"));
  setFixedSize(kSize, kSize);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PosCompletedSuccessCheck::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  playback_->shown();
}

void PosCompletedSuccessCheck::paintEvent(QPaintEvent*) {
  const bool dark = AppTheme::themeOf(this).dark;
  const QColor success = roleColor(ColorRole::success, this);
  const Frame frame = frameAt(playback_->progress());
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // With the origin at the centre, every scale below grows from the middle and drawDisc can draw
  // around (0, 0).
  painter.translate(QRectF(rect()).center());

  painter.save();
  painter.setOpacity(frame.haloOpacity);
  painter.scale(frame.haloScale, frame.haloScale);
  // Drawn first, so the disc covers it where they overlap. Its diameter goes from 72 * 0.75 = 54
  // to 72 * 1.45 = 104.4.
  drawDisc(painter, 72, withAlpha(success, dark ? 0.15 : 0.10));
  painter.restore();

  painter.save();
  painter.scale(frame.circleScale, frame.circleScale);
  drawDisc(painter, kSize,
           mix(roleColor(ColorRole::pageBackground, this), roleColor(ColorRole::authorized, this), kDiscTint));
  drawDisc(painter, 90, withAlpha(success, dark ? 0.18 : 0.12));
  // Set after both discs are drawn, so only the check fades in.
  painter.setOpacity(frame.checkOpacity);
  // Multiplies with the disc's scale already in force, so the check also follows the disc's
  // overshoot.
  painter.scale(frame.checkScale, frame.checkScale);
  MaterialIcons::paint(painter, QRectF(-30, -30, 60, 60), MaterialIcons::check, success);
  painter.restore();
}

}  // namespace tallora
