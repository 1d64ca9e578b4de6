#pragma once

#include "presentation/theme/app_theme.h"

class QWidget;

namespace tallora {

// The look of the sign-in and onboarding screens on top of the app theme:
// text fields, filled, outlined, tonal and text buttons, headings. Widgets
// pick their role with dynamic properties (`variant`, `fieldState`, `textRole`).
class SigninStyle {
 public:
  // Gives `page` the sheet of the theme it sits in, and follows the theme
  // when the page's palette changes (light and dark switch).
  static void install(QWidget* page);
  // The theme a widget shows: that of the root view it sits in (the nearest
  // overlay host), dark when its window colour is darker than its text.
  static const AppThemeData& themeOf(const QWidget* widget);
  // Re-reads a widget's style after one of its dynamic properties changed.
  static void repolish(QWidget* widget);
};

}  // namespace tallora
