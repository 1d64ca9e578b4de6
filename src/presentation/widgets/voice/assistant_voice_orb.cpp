/*
 * Paints the orb in layers from back to front: glow, halo ring, body, highlight, rim and inner
 * light. The setters store state, level and size and ask for a repaint only when one is needed.
 * Each paint computes a fresh VoiceOrbFrame from those values and the animation value, so nothing
 * drawn is kept between frames. The state also picks the body's gradient and the length of the
 * cycle.
 */
#include "presentation/widgets/voice/assistant_voice_orb.h"

#include "presentation/theme/app_theme.h"
#include "presentation/widgets/voice/voice_colors.h"
#include "presentation/widgets/voice/voice_orb_frame.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tallora {
namespace {

using State = AssistantVoiceOrbState;
using Colors = VoiceColors;

// Side of the widget's square relative to the body's diameter; the room around the body is for the
// glow.
constexpr double kBoxFactor = 1.34;

// A sweep through `colors` at even stops (or `stops`), turning clockwise from
// the right by `radians`, like the eye reads a clock.
QConicalGradient sweep(QPointF centre, const QList<QColor>& colors, const QList<double>& stops, double radians) {
  // Qt's conical gradient runs counter-clockwise from its start angle: the
  // stops are mirrored and the start turned the other way.
  QConicalGradient gradient(centre, -radians * 180 / std::numbers::pi);
  for (qsizetype i = 0; i < colors.size(); ++i) {
    // Without stops, four colours land at 0, 1/3, 2/3 and 1. This needs at least two colours, and
    // a given list of stops must be as long as the colours.
    const double stop = stops.isEmpty() ? static_cast<double>(i) / (colors.size() - 1) : stops.at(i);
    // Mirroring puts a colour meant for 0.24 at 0.76.
    gradient.setColorAt(1 - stop, colors.at(i));
  }
  return gradient;
}

QBrush bodyGradient(State state, const Colors& c, QPointF centre, double r, double phi) {
  switch (state) {
    case State::idle: {
      QLinearGradient gradient(centre - QPointF(r, r), centre + QPointF(r, r));
      gradient.setColorAt(0, c.primary);
      gradient.setColorAt(0.5, c.secondary);
      gradient.setColorAt(1, c.tertiary);
      return gradient;
    }
    case State::listening:
      // The sweeps begin and end with the primary colour, so no seam shows where the circle
      // closes.
      return sweep(centre, {c.primary, c.secondary, Colors::withOpacity(c.primary, 0.82), c.tertiary, c.primary},
                   {0, 0.24, 0.5, 0.76, 1}, phi);
    case State::processing:
      return sweep(centre, {c.primary, c.tertiary, c.secondary, c.primary}, {}, phi);
    case State::speaking:
      // The negative angle makes the speaking sweep turn against the direction of the other two.
      return sweep(centre, {c.primary, c.tertiary, c.secondary, Colors::withOpacity(c.primary, 0.86), c.primary}, {},
                   -phi);
  }
  return c.primary;
}

// A circle's blurred shadow, as a radial gradient that fades out by the edge
// of the orb's square at the latest.
void paintGlow(QPainter& painter, QPointF centre, double size, double scale, const QColor& color, double reach) {
  const double radius = (0.46 * size + 0.055 * size) * scale;
  const double sigma = (0.22 * size * 0.57735 + 0.5) * scale;
  // At size 164 and scale 1.04 the radius is about 87.8 and sigma about 22.2. The fade would end
  // near 132.2, so it is cut to the reach of 109.88 and does not break off at the widget's edge.
  const double outer = std::min(radius + 2 * sigma, reach);
  // A gradient without extent has nothing to draw, and the division by outer below needs a
  // positive value.
  if (outer <= 0) return;
  QRadialGradient gradient(centre, outer);
  const auto at = [outer](double distance) { return std::clamp(distance / outer, 0.0, 1.0); };
  gradient.setColorAt(0, color);
  gradient.setColorAt(at(radius - 1.2 * sigma), color);
  // Half of the colour's own alpha, since withOpacity sets an absolute value.
  gradient.setColorAt(at(radius), Colors::withOpacity(color, color.alphaF() * 0.5));
  gradient.setColorAt(1, Colors::withOpacity(color, 0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  painter.drawEllipse(centre, outer, outer);
}

}  // namespace

// The first cycle stays until the state really changes: setState(idle) on a new orb returns early
// and does not switch to the idle cycle.
AssistantVoiceOrb::AssistantVoiceOrb(VoiceTicker* ticker, QWidget* parent)
    : VoiceAnimatedWidget(ticker, VoiceOrbFrame::firstCycle, parent) {
  setOrbSize(size_);
}

void AssistantVoiceOrb::setState(State state) {
  if (state == state_) return;
  state_ = state;
  setAnimationCycle(VoiceOrbFrame::cycle(state));
  update();
}

void AssistantVoiceOrb::setLevel(double level) {
  if (level == level_) return;
  // Compares the clamped reactions, not the raw levels: going from 1.2 to 1.5 gives 1 both times
  // and needs no repaint. Any animation value would do here, as the listening reaction depends on
  // the level alone.
  const bool shows = state_ == State::listening && VoiceOrbFrame::of(state_, 0, level).reaction !=
                                                       VoiceOrbFrame::of(state_, 0, level_).reaction;
  level_ = level;
  if (shows) update();
}

void AssistantVoiceOrb::setOrbSize(double size) {
  size_ = std::max(size, 1.0);
  // Rounded up so the square is not smaller than the factor asks: 1.34 × 164 = 219.76 becomes 220.
  const int side = static_cast<int>(std::ceil(kBoxFactor * size_));
  setFixedSize(side, side);
  update();
}

void AssistantVoiceOrb::paintFrame(QPainter& painter, double t) const {
  const Colors colors = Colors::of(AppTheme::themeOf(this));
  const VoiceOrbFrame frame = VoiceOrbFrame::of(state_, t, level_);
  // The conversion to QRectF gives the true middle, 110 for a side of 220, where the integer
  // rectangle would give 109.
  const QPointF centre = QRectF(rect()).center();
  const double size = size_;
  const double r = size / 2;
  const double phi = 2 * std::numbers::pi * t;
  painter.setRenderHint(QPainter::Antialiasing);

  paintGlow(painter, centre, size, frame.glowScale, Colors::withOpacity(colors.primary, frame.glowAlpha),
            kBoxFactor * size / 2);

  // Drawn before the body's transform, so the ring follows haloScale and not bodyScale.
  const double haloRadius = 0.47 * size * frame.haloScale;
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Colors::withOpacity(colors.primary, frame.haloAlpha), 1.0));
  painter.drawEllipse(centre, haloRadius, haloRadius);

  painter.save();
  // Moving the centre to the origin and back makes the scale grow the body around its middle;
  // scaling alone would also shift it away from the top left corner.
  painter.translate(centre);
  painter.scale(frame.bodyScale, frame.bodyScale);
  painter.translate(-centre);
  // One path serves the fill, the highlight and the rim, so the three share the same deformed
  // edge.
  const QPainterPath outline = VoiceOrbFrame::outline(centre, r, frame.amplitude, t);
  painter.setPen(Qt::NoPen);
  painter.setBrush(bodyGradient(state_, colors, centre, r, phi));
  painter.drawPath(outline);
  const double side = 2 * r;
  QRadialGradient highlight(centre + QPointF(-0.28 * r, -0.38 * r), 1.15 * side);
  highlight.setColorAt(0, Colors::withOpacity(colors.onPrimary, 0.13));
  highlight.setColorAt(0.48, Colors::withOpacity(colors.primary, 0.02));
  highlight.setColorAt(1, Qt::transparent);
  painter.setBrush(highlight);
  painter.drawPath(outline);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Colors::withOpacity(colors.onPrimary, 0.08), 0.8));
  painter.drawPath(outline);

  // Still inside the saved transform, so the light's offset and radius scale with the body.
  const QPointF lightCentre = centre + frame.innerLightOffset * size;
  const double lightRadius = 0.24 * size;
  QRadialGradient light(lightCentre, lightRadius);
  light.setColorAt(0, Colors::withOpacity(colors.onPrimary, frame.innerLightAlpha));
  light.setColorAt(1, Colors::withOpacity(colors.onPrimary, 0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(light);
  painter.drawEllipse(lightCentre, lightRadius, lightRadius);
  painter.restore();
}

}  // namespace tallora
