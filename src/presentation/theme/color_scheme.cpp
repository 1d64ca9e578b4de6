/*
 * Derives a whole light or dark scheme from one source colour. The colour's hue and chroma give
 * six tonal palettes, and each role is then read from one palette at a tone chosen by brightness.
 * Only the error palette ignores the source, so errors look the same whatever the brand colour.
 */
#include "presentation/theme/color_scheme.h"

#include "presentation/theme/tonal_palette.h"

#include <algorithm>
#include <cmath>

namespace tallora {
namespace {

// Material's chroma steps (48, 16, 24, 4, 8 and 84 for errors) in OKLCH's units.
constexpr double kPrimaryChroma = 0.15;
constexpr double kSecondaryChroma = 0.05;
constexpr double kTertiaryChroma = 0.075;
constexpr double kNeutralChroma = 0.012;
constexpr double kNeutralVariantChroma = 0.025;
constexpr double kErrorHue = 27.0;
constexpr double kErrorChroma = 0.25;

}  // namespace

ColorScheme ColorScheme::fromSourceColor(const QColor& color, bool dark) {
  const TonalPalette source = TonalPalette::of(color);
  const double hue = source.hue();
  // The floor lifts a greyish source: chroma 0.04 becomes 0.15, while 0.2 stays as it is.
  const TonalPalette p(hue, std::max(source.chroma(), kPrimaryChroma));
  const TonalPalette s(hue, kSecondaryChroma);
  // The remainder keeps the turned hue on the circle: 310 + 60 = 370 becomes 10.
  const TonalPalette t(std::fmod(hue + 60.0, 360.0), kTertiaryChroma);
  const TonalPalette n(hue, kNeutralChroma);
  const TonalPalette nv(hue, kNeutralVariantChroma);
  const TonalPalette e(kErrorHue, kErrorChroma);

  // Tones of each role: light first, dark second.
  const auto pick = [dark](double light, double darkTone) { return dark ? darkTone : light; };
  ColorScheme c;
  // A fill and its "on" colour must change together, since their distance in tone is the contrast:
  // 40 under 100 in light, 80 under 20 in dark.
  c.primary = p.tone(pick(40, 80));
  c.onPrimary = p.tone(pick(100, 20));
  c.primaryContainer = p.tone(pick(90, 30));
  c.onPrimaryContainer = p.tone(pick(10, 90));
  c.secondary = s.tone(pick(40, 80));
  c.onSecondary = s.tone(pick(100, 20));
  c.secondaryContainer = s.tone(pick(90, 30));
  c.onSecondaryContainer = s.tone(pick(10, 90));
  c.tertiary = t.tone(pick(40, 80));
  c.onTertiary = t.tone(pick(100, 20));
  c.tertiaryContainer = t.tone(pick(90, 30));
  c.onTertiaryContainer = t.tone(pick(10, 90));
  c.error = e.tone(pick(40, 80));
  c.onError = e.tone(pick(100, 20));
  c.errorContainer = e.tone(pick(90, 30));
  c.onErrorContainer = e.tone(pick(10, 90));
  c.surface = n.tone(pick(98, 6));
  c.onSurface = n.tone(pick(10, 90));
  c.onSurfaceVariant = nv.tone(pick(30, 80));
  // Containers step away from the page in opposite directions: light darkens from 100 to 90, dark
  // brightens from 4 to 22.
  c.surfaceContainerLowest = n.tone(pick(100, 4));
  c.surfaceContainerLow = n.tone(pick(96, 10));
  c.surfaceContainer = n.tone(pick(94, 12));
  c.surfaceContainerHigh = n.tone(pick(92, 17));
  c.surfaceContainerHighest = n.tone(pick(90, 22));
  c.outline = nv.tone(pick(50, 60));
  c.outlineVariant = nv.tone(pick(80, 30));
  c.shadow = n.tone(0);
  c.inverseSurface = n.tone(pick(20, 90));
  c.onInverseSurface = n.tone(pick(95, 20));
  c.inversePrimary = p.tone(pick(80, 40));
  return c;
}

}  // namespace tallora
