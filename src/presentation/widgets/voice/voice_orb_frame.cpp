/*
 * Computes the orb's geometry and alphas as pure functions of state, animation value and level.
 * The state sets the reaction and most of the scales and alphas; the halo's scale and the inner
 * light's offset are then derived for all states alike. The outline and the cycle lengths are
 * separate, so a caller passes the frame's amplitude on to outline itself.
 */
#include "presentation/widgets/voice/voice_orb_frame.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tallora {

using State = AssistantVoiceOrbState;
using namespace std::chrono_literals;

VoiceOrbFrame VoiceOrbFrame::of(State state, double t, double level) {
  // NaN is tested first because clamp would let it through.
  const double level01 = std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
  const double phi = 2 * std::numbers::pi * t;
  // The sine moved into 0..1: t = 0.25 gives 1 and t = 0.75 gives 0, so the idle body breathes
  // between 1.0 and 0.985.
  const double s = (std::sin(phi) + 1) / 2;
  VoiceOrbFrame frame;
  switch (state) {
    case State::idle:
      frame.reaction = 0.12;
      frame.bodyScale = 0.985 + 0.015 * s;
      frame.glowScale = 1.04 + 0.025 * s;
      frame.glowAlpha = 0.10;
      frame.haloAlpha = 0.07;
      frame.innerLightAlpha = 0.08;
      frame.amplitude = 0.01;
      break;
    case State::listening:
      frame.reaction = level01;
      frame.bodyScale = 0.98 + 0.09 * frame.reaction;
      frame.glowScale = 1.04 + 0.13 * frame.reaction;
      frame.glowAlpha = 0.18 + 0.12 * frame.reaction;
      frame.haloAlpha = 0.13;
      frame.innerLightAlpha = 0.10 + 0.10 * frame.reaction;
      frame.amplitude = 0.012 + 0.045 * frame.reaction;
      break;
    case State::processing:
      frame.reaction = 0.28 + 0.12 * (std::sin(phi) + 1);
      frame.bodyScale = 0.985 + 0.035 * s;
      frame.glowScale = 1.04 + 0.08 * s;
      frame.glowAlpha = 0.16;
      frame.haloAlpha = 0.11;
      frame.innerLightAlpha = 0.13;
      frame.amplitude = 0.024;
      break;
    case State::speaking:
      // The doubled angle gives two pulses per cycle, with the reaction between 0.38 and 0.70.
      frame.reaction = 0.38 + 0.16 * (std::sin(2 * phi) + 1);
      frame.bodyScale = 0.98 + 0.07 * frame.reaction;
      frame.glowScale = 1.05 + 0.10 * frame.reaction;
      frame.glowAlpha = 0.20;
      frame.haloAlpha = 0.14;
      frame.innerLightAlpha = 0.15;
      frame.amplitude = 0.022 + 0.03 * frame.reaction;
      break;
  }
  frame.glowAlpha = std::clamp(frame.glowAlpha, 0.0, 0.34);
  // Has to follow the switch, as it uses the reaction. Idle at t = 0 gives 1.02 + 0.025 + 0.003 =
  // 1.048.
  frame.haloScale = 1.02 + 0.025 * (std::cos(phi) + 1) / 2 + 0.025 * frame.reaction;
  frame.innerLightOffset = QPointF(0.09 * std::cos(phi), 0.07 * std::sin(phi));
  return frame;
}

QPainterPath VoiceOrbFrame::outline(QPointF centre, double radius, double amplitude, double t) {
  constexpr int kSegments = 120;
  const double phi = 2 * std::numbers::pi * t;
  const double a = amplitude * radius;
  QPainterPath path;
  for (int i = 0; i <= kSegments; ++i) {
    const double theta = 2 * std::numbers::pi * i / kSegments;
    // The weights add up to 1, so a point strays from the radius by at most a: radius 82 with
    // amplitude 0.024 stays within about 1.97. The whole multiples of theta make the curve meet
    // itself after a full turn.
    const double rho = radius + a * (0.48 * std::sin(3 * theta + phi) + 0.30 * std::sin(5 * theta - 0.72 * phi) +
                                     0.22 * std::cos(2 * theta + 0.46 * phi));
    const QPointF point = centre + rho * QPointF(std::cos(theta), std::sin(theta));
    if (i == 0) {
      path.moveTo(point);
    } else {
      path.lineTo(point);
    }
  }
  path.closeSubpath();
  return path;
}

std::chrono::milliseconds VoiceOrbFrame::cycle(State state) {
  switch (state) {
    case State::idle:
      return 3600ms;
    case State::listening:
      return 1900ms;
    case State::processing:
      return 1500ms;
    case State::speaking:
      return 2200ms;
  }
  // Reached only by a value outside the enumerators; it falls back to the idle length.
  return 3600ms;
}

}  // namespace tallora
