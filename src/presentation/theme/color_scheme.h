#pragma once

#include <QColor>

namespace tallora {

// The Material 3 colour roles of one brightness, drawn from the tonal
// palettes of a source colour.
struct ColorScheme {
  QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
  QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
  QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
  QColor error, onError, errorContainer, onErrorContainer;
  QColor surface, onSurface, onSurfaceVariant;
  QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
      surfaceContainerHighest;
  QColor outline, outlineVariant, shadow;
  QColor inverseSurface, onInverseSurface, inversePrimary;

  // Primary keeps the source colour's hue and at least a strong chroma; secondary and the
  // neutrals are quieter versions of it; tertiary turns the hue by 60 degrees.
  static ColorScheme fromSourceColor(const QColor& color, bool dark);
};

}  // namespace tallora
