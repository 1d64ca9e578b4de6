#pragma once

#include <QColor>

namespace tallora {

struct ColorScheme;

// The theme colours the orb and the wave paint with. A scheme without a
// tertiary colour (invalid) uses its secondary; without onSurfaceVariant, its
// onSurface.
struct AssistantVoiceColors {
  QColor primary;
  QColor secondary;
  QColor tertiary;
  QColor onPrimary;
  QColor onSurfaceVariant;

  static AssistantVoiceColors fromScheme(const ColorScheme& scheme);

  // `color` with its alpha set to `opacity` (0..1).
  static QColor withOpacity(QColor color, double opacity);
  // Each channel, alpha too, moved from `from` towards `to` by `t` (0..1).
  static QColor blend(const QColor& from, const QColor& to, double t);

  bool operator==(const AssistantVoiceColors&) const = default;
};

}  // namespace tallora
