#pragma once

#include <QColor>

namespace tallora {

struct AppThemeData;

// The theme colours the orb and the wave paint with.
struct VoiceColors {
  QColor primary;
  QColor secondary;
  QColor tertiary;
  QColor onPrimary;
  QColor onSurfaceVariant;

  static VoiceColors of(const AppThemeData& theme);

  // `color` with its alpha set to `opacity` (0..1).
  static QColor withOpacity(QColor color, double opacity);
  // Each channel, alpha too, moved from `from` towards `to` by `t` (0..1).
  static QColor blend(const QColor& from, const QColor& to, double t);

  bool operator==(const VoiceColors&) const = default;
};

}  // namespace tallora
