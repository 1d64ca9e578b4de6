/*
 * Answers the page's width questions and supplies its card colour and icon labels, reading the
 * window and the theme at the time of the call.
 */
#include "features/analytics/presentation/widgets/analytics_ui.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_roles.h"

#include <QLabel>

namespace tallora {

// Measures the window, not the widget: 700 is wide and 699 narrow, while 560 to 699 is narrow
// without being compact.
bool AnalyticsUi::isNarrow(const QWidget* widget) { return widget->window()->width() < kNarrowBelow; }

bool AnalyticsUi::isCompact(const QWidget* widget) { return widget->window()->width() < kCompactBelow; }

QColor AnalyticsUi::cardColour(const QWidget* widget) {
  const AppThemeData& theme = AppTheme::themeOf(widget);
  return roleColor(theme.dark ? ColorRole::surfaceLow : ColorRole::surfaceLowest, theme);
}

QColor AnalyticsUi::withAlpha(QColor colour, double alpha) {
  colour.setAlphaF(static_cast<float>(alpha));
  return colour;
}

QLabel* AnalyticsUi::icon(char16_t glyph, int pixelSize, ColorRole role, QWidget* parent) {
  auto* label = new QLabel(MaterialIcons::glyph(glyph), parent);
  label->setFont(MaterialIcons::font(pixelSize));
  setTextColor(label, role);
  // Lets clicks through to a button the icon sits in.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace tallora
