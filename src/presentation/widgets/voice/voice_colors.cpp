/*
 * Picks the voice palette from the theme's roles and derives faded and blended colours with
 * clamped factors.
 */
#include "presentation/widgets/voice/voice_colors.h"

#include "presentation/theme/theme_roles.h"

#include <algorithm>

namespace tallora {

VoiceColors VoiceColors::of(const AppThemeData& theme) {
  return VoiceColors{
      .primary = roleColor(ColorRole::accentText, theme),
      .secondary = roleColor(ColorRole::voiceSecondary, theme),
      .tertiary = roleColor(ColorRole::voiceTertiary, theme),
      .onPrimary = roleColor(ColorRole::onAccentText, theme),
      .onSurfaceVariant = roleColor(ColorRole::onSurfaceVariant, theme),
  };
}

// Takes the colour by value, so the caller's colour keeps its alpha.
QColor VoiceColors::withOpacity(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
  return color;
}

QColor VoiceColors::blend(const QColor& from, const QColor& to, double t) {
  const double k = std::clamp(t, 0.0, 1.0);
  // Linear per channel: from 0.8 to 0.4 with k = 0.5 gives 0.6. At k = 0 the result is the first
  // colour.
  const auto mix = [k](float a, float b) { return static_cast<float>(a + (b - a) * k); };
  return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                          mix(from.alphaF(), to.alphaF()));
}

}  // namespace tallora
