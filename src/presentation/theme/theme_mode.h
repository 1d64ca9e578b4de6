#pragma once

#include <QString>

namespace tallora {

// The user's choice of theme, remembered under the preference "theme_mode".
enum class ThemeMode { system, light, dark };

inline const QString kThemeModePreferenceKey = QStringLiteral("theme_mode");

// "system", "light" or "dark".
QString themeModeName(ThemeMode mode);
// The mode whose name equals the text exactly; anything else is system.
ThemeMode themeModeFromName(const QString& name);

}  // namespace tallora
