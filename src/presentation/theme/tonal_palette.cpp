/*
 * Turns an sRGB colour into a hue and chroma, and draws that pair again at a wanted tone. `of`
 * undoes the gamma, goes to OKLab and keeps only the angle and length of the a/b pair. `tone`
 * searches for the OKLab lightness whose luminance fits, and each try goes through `gamutMapped`,
 * which runs its own search over chroma. `Rgb` values are linear throughout; gamma is dealt with
 * only in `toLinear` and `toColor`.
 */
#include "presentation/theme/tonal_palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace tallora {
namespace {

using Rgb = std::array<double, 3>;  // linear sRGB

double toLinear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double fromLinear(double channel) {
  return channel <= 0.0031308 ? channel * 12.92 : 1.055 * std::pow(channel, 1.0 / 2.4) - 0.055;
}

Rgb oklabToLinear(double lightness, double a, double b) {
  // Cubing undoes the cube roots taken in `of` and keeps the sign, so a colour outside sRGB gives
  // a negative or too large channel that `inGamut` can detect.
  const double l = std::pow(lightness + 0.3963377774 * a + 0.2158037573 * b, 3);
  const double m = std::pow(lightness - 0.1055613458 * a - 0.0638541728 * b, 3);
  const double s = std::pow(lightness - 0.0894841775 * a - 1.2914855480 * b, 3);
  return {4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s,
          -1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s,
          -0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s};
}

Rgb oklchToLinear(double lightness, double chroma, double hueDegrees) {
  const double radians = hueDegrees * std::numbers::pi / 180.0;
  return oklabToLinear(lightness, chroma * std::cos(radians), chroma * std::sin(radians));
}

bool inGamut(const Rgb& rgb) {
  constexpr double kEpsilon = 1e-7;
  return std::all_of(rgb.begin(), rgb.end(), [](double c) { return c >= -kEpsilon && c <= 1 + kEpsilon; });
}

double luminance(const Rgb& rgb) { return 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]; }

// CIE L* to relative luminance Y.
double luminanceOfTone(double tone) {
  // The two branches meet at tone 8, where both give about 0.00886. Tone 50 gives (66 / 116)³,
  // about 0.184.
  const double f = (tone + 16.0) / 116.0;
  return tone > 8.0 ? f * f * f : tone / 903.2962962;
}

// The colour of this lightness and hue with as much of the chroma as sRGB holds.
Rgb gamutMapped(double lightness, double chroma, double hue) {
  const Rgb full = oklchToLinear(lightness, chroma, hue);
  if (inGamut(full)) return full;
  // Chroma 0 is a grey, in gamut for any lightness from 0 to 1, so there is a valid result even if
  // no tried chroma fits. From here `low` stays inside the gamut and `high` outside.
  Rgb best = oklchToLinear(lightness, 0, hue);
  double low = 0;
  double high = chroma;
  for (int i = 0; i < 24; ++i) {
    const double middle = (low + high) / 2;
    const Rgb candidate = oklchToLinear(lightness, middle, hue);
    if (inGamut(candidate)) {
      low = middle;
      best = candidate;
    } else {
      high = middle;
    }
  }
  return best;
}

QColor toColor(const Rgb& rgb) {
  // The first clamp removes the small overshoot `inGamut` tolerates. A linear 0.184 encodes to
  // about 0.466 and rounds to 119.
  const auto channel = [](double c) { return std::clamp(static_cast<int>(std::lround(fromLinear(std::clamp(c, 0.0, 1.0)) * 255)), 0, 255); };
  return QColor(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

}  // namespace

TonalPalette::TonalPalette(double hueDegrees, double chroma) : hue_(hueDegrees), chroma_(chroma) {}

TonalPalette TonalPalette::of(const QColor& color) {
  const QColor rgbColor = color.toRgb();
  const double r = toLinear(rgbColor.redF());
  const double g = toLinear(rgbColor.greenF());
  const double b = toLinear(rgbColor.blueF());
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  const double a = 1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s;
  const double bb = 0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s;
  double hue = std::atan2(bb, a) * 180.0 / std::numbers::pi;
  // `atan2` gives -180 to 180 degrees; a hue of -96 becomes 264.
  if (hue < 0) hue += 360.0;
  return TonalPalette(hue, std::hypot(a, bb));
}

// Finds the OKLab lightness whose gamut-mapped colour has the luminance of the tone.
QColor TonalPalette::tone(double tone) const {
  tone = std::clamp(tone, 0.0, 100.0);
  if (tone <= 0) return QColor(0, 0, 0);
  if (tone >= 100) return QColor(255, 255, 255);
  const double target = luminanceOfTone(tone);
  double low = 0;
  double high = 1;
  Rgb found = oklchToLinear(std::cbrt(target), 0, hue_);
  for (int i = 0; i < 32; ++i) {
    const double middle = (low + high) / 2;
    found = gamutMapped(middle, chroma_, hue_);
    // Halving works because luminance grows with lightness. For a grey at tone 50 (target 0.184),
    // 0.5 gives 0.125 and raises `low`, then 0.75 gives 0.422 and lowers `high`, closing in on
    // 0.569.
    if (luminance(found) < target) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return toColor(found);
}

}  // namespace tallora
