/*
 * Turns one moment of a voice animation into a row of vertical bars, each a rectangle and a
 * colour, ready for a painter. For each bar, layout derives a position p, a centre weight g and a
 * shared ripple, passes them to intensity for the height and to color for the tint. Nothing is
 * stored between calls, so the same arguments give the same frame, and the caller advances t
 * itself.
 */
#include "presentation/widgets/voice/voice_wave_bars.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tallora {

using State = AssistantVoiceOrbState;
using namespace std::chrono_literals;

namespace {

constexpr double kPi = std::numbers::pi;

double wave01(double x) { return (std::sin(x) + 1) / 2; }

}  // namespace

QList<VoiceWaveBar> VoiceWaveBars::layout(State state, double t, double level, QSizeF canvas,
                                                            int barCount, const VoiceColors& colors) {
  const double width = canvas.width();
  const double height = canvas.height();
  // Written as a negated test so that a NaN size also ends here.
  if (!(width > 0) || !(height > 0)) return {};
  // At least 3 keeps count - 1, the divisor of p, above zero.
  const int count = std::max(barCount, 3);
  const double level01 = std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
  const double slot = width / count;
  // A slot of 5 gives a width of 1.9; a slot of 10 would give 3.8 and is held at 3.2.
  const double barWidth = std::clamp(0.38 * slot, 1.6, 3.2);
  // A canvas 40 high gives limits of 3.2 and 35.2, so strength 0.5 yields 3.2 + 0.55 * 32 = 20.8.
  const double lowest = std::max(0.08 * height, 3.0);
  const double highest = 0.88 * height;
  const double w = 2 * kPi * t;

  QList<VoiceWaveBar> bars;
  bars.reserve(count);
  for (int i = 0; i < count; ++i) {
    const double p = static_cast<double>(i) / (count - 1);
    // 0 at both ends and 1 in the middle; the exponent below 1 lifts the bars between, so p = 0.25
    // gets about 0.61 instead of 0.5.
    const double g = std::pow(1 - 2 * std::abs(p - 0.5), 0.72);
    const double q = kPi * p;
    // The weights 0.48, 0.32 and 0.20 add up to 1, which keeps base within 0..1.
    const double base = 0.48 * wave01(4.2 * q + w) + 0.32 * wave01(7.4 * q - 1.25 * w) +
                        0.20 * (std::cos(2.8 * q + 0.55 * w) + 1) / 2;
    const double strength = intensity(state, p, g, base, t, level01);
    // Below a height of 3.41 the lowest bar outgrows the highest: the lowest wins.
    const double barHeight = std::max(std::min(lowest + (0.1 + 0.9 * strength) * (highest - lowest), highest), lowest);
    const double left = i * slot + (slot - barWidth) / 2;
    bars.append({QRectF(left, (height - barHeight) / 2, barWidth, barHeight), color(state, p, g, t, colors)});
  }
  return bars;
}

double VoiceWaveBars::intensity(State state, double p, double g, double base, double t, double level) {
  // Repeated here because intensity can be called without layout; clamp alone would let NaN
  // through.
  const double L = std::isnan(level) ? 0.0 : std::clamp(level, 0.0, 1.0);
  double value = 0;
  switch (state) {
    case State::idle:
      value = 0.05 + 0.10 * base + 0.06 * g;
      break;
    case State::listening:
      // The terms can reach 1.22 at full level, hence the final clamp; at level 0 a bar keeps just
      // 0.035.
      value = (L > 0.015 ? 0.10 : 0.035) + 0.6 * L + 0.34 * base * L + 0.18 * g * L;
      break;
    case State::processing:
      // The crest travels towards higher p and makes two whole turns while t runs 0..1, so this
      // term meets itself when t restarts.
      value = 0.1 + 0.4 * wave01(3.4 * kPi * p - 4 * kPi * t) + 0.18 * base + 0.12 * g;
      break;
    case State::speaking:
      value = 0.14 + 0.34 * base + 0.3 * wave01(6 * kPi * p + 6 * kPi * t) + 0.18 * g;
      break;
  }
  return std::clamp(value, 0.0, 1.0);
}

QColor VoiceWaveBars::color(State state, double p, double g, double t, const VoiceColors& colors) {
  switch (state) {
    case State::idle:
      return VoiceColors::withOpacity(colors.onSurfaceVariant, 0.28 + 0.14 * g);
    case State::listening:
      return VoiceColors::blend(colors.primary, colors.secondary, p);
    case State::processing: {
      // The gradient slides with t and wraps: p = 0.75 at t = 0.5 gives m = 0.25, half way from
      // primary to tertiary.
      const double m = std::fmod(p + t, 1.0);
      return m < 0.5 ? VoiceColors::blend(colors.primary, colors.tertiary, 2 * m)
                     : VoiceColors::blend(colors.tertiary, colors.primary, 2 * (m - 0.5));
    }
    case State::speaking:
      return p < 0.5 ? VoiceColors::blend(colors.primary, colors.tertiary, 2 * p)
                     : VoiceColors::blend(colors.tertiary, colors.secondary, 2 * (p - 0.5));
  }
  return colors.primary;
}

std::chrono::milliseconds VoiceWaveBars::cycle(State state) {
  switch (state) {
    case State::idle:
      return 3600ms;
    case State::listening:
      return 1300ms;
    case State::processing:
      return 1700ms;
    case State::speaking:
      return 1450ms;
  }
  return 3600ms;
}

}  // namespace tallora
