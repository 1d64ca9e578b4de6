#pragma once

#include "presentation/theme/color_scheme.h"
#include "presentation/theme/theme_mode.h"

#include <QColor>
#include <QPalette>
#include <QString>

class QWidget;

namespace tallora {

// Colours of the notices (toasts): a dark surface in both themes.
struct ToastColors {
  QColor background;
  QColor outline;
  QColor text;
  QColor actionText;
  QColor disabledActionText;
  QColor closeIcon;
};

// One of the app's two themes: the colour roles, the values several screens
// share, and the palette and style sheet that carry them to the widgets.
struct AppThemeData {
  bool dark = false;
  ColorScheme scheme;
  QColor pageBackground;
  QColor divider;
  ToastColors toast;
  QPalette palette;
  QString styleSheet;
};

class AppTheme {
 public:
  // The brand blue: the source colour of both schemes and the accent that primary
  // buttons, avatars, selection marks and focus outlines use in either theme.
  static inline const QColor brandBlue{0x08, 0x66, 0xFF};
  static const QColor& accent() { return brandBlue; }

  // Built once, on first use.
  static const AppThemeData& light();
  static const AppThemeData& dark();

  // The theme a mode shows; system follows the desktop's light or dark setting.
  static const AppThemeData& forMode(ThemeMode mode);
  static bool systemPrefersDark();

  // Gives a window's root widget the theme's palette and style sheet. Only
  // that window changes: another window keeps the theme it shows.
  static void apply(QWidget* root, const AppThemeData& theme);
  // The same for a window of its own that shows a themed screen's parts (a
  // dialog over it), painting no background: its parts read the theme from
  // it, never from the colours their own sheets gave them.
  static void adopt(QWidget* window, const AppThemeData& theme);

  // A style sheet written with "@name" colours (the roles of theme_roles.h:
  // @accent, @onSurface, @authorized, …) in the colours of `theme`.
  static QString resolveStyleSheet(QString sheet, const AppThemeData& theme);
  // Gives `widget` a style sheet written with "@name" colours in the theme it
  // shows, and resolves it again whenever it comes to show the other theme: a
  // widget built before it joins its window reads the default palette first.
  // A later call replaces the sheet.
  static void setThemedStyleSheet(QWidget* widget, const QString& sheet);
  // What icons drawn by role show: the theme of the widget being painted;
  // outside painting, the theme of the active window (light without one).
  static const AppThemeData& current();
  // The theme a widget shows: dark when its text is light.
  static const AppThemeData& themeOf(const QWidget* widget);
  // Whether apply or adopt gave this widget a theme of its own.
  static bool hasOwnTheme(const QWidget* widget);
};

}  // namespace tallora
