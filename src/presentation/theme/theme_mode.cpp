/*
 * Maps theme modes to their stored names and back; reading searches the names that writing
 * produces, so the two directions cannot drift apart.
 */
#include "presentation/theme/theme_mode.h"

namespace tallora {

QString themeModeName(ThemeMode mode) {
  switch (mode) {
    case ThemeMode::light: return QStringLiteral("light");
    case ThemeMode::dark: return QStringLiteral("dark");
    case ThemeMode::system: break;
  }
  return QStringLiteral("system");
}

ThemeMode themeModeFromName(const QString& name) {
  for (const ThemeMode mode : {ThemeMode::system, ThemeMode::light, ThemeMode::dark}) {
    if (themeModeName(mode) == name) return mode;
  }
  return ThemeMode::system;
}

}  // namespace tallora
