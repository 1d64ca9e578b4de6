/*
 * Maps theme roles to the voice colours and offers two helpers that derive translucent and mixed
 * colours from them.
 */
#include "presentation/widgets/voice/assistant_voice_colors.h"

#include "presentation/theme/theme_roles.h"

#include <algorithm>

namespace tallora {

AssistantVoiceColors AssistantVoiceColors::of(const AppThemeData& theme) {
  return AssistantVoiceColors{
      .primary = roleColor(ColorRole::accentText, theme),
      .secondary = roleColor(ColorRole::voiceSecondary, theme),
      .tertiary = roleColor(ColorRole::voiceTertiary, theme),
      .onPrimary = roleColor(ColorRole::onAccentText, theme),
      .onSurfaceVariant = roleColor(ColorRole::onSurfaceVariant, theme),
  };
}

QColor AssistantVoiceColors::withOpacity(QColor color, double opacity) {
  // The opacity replaces the colour's own alpha and does not multiply it; 1.3 is stored as 1.
  color.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
  return color;
}

QColor AssistantVoiceColors::blend(const QColor& from, const QColor& to, double t) {
  // Clamping keeps the mix between its two ends: from 0.2 to 0.6, t = 0.25 gives 0.3 and t = 2
  // gives 0.6.
  const double k = std::clamp(t, 0.0, 1.0);
  const auto mix = [k](float a, float b) { return static_cast<float>(a + (b - a) * k); };
  return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
                          mix(from.alphaF(), to.alphaF()));
}

}  // namespace tallora
