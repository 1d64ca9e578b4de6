#include "features/analytics/presentation/widgets/analytics_ui.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/theme_roles.h"

#include <QLabel>

namespace tallora {

bool AnalyticsUi::isNarrow(const QWidget* widget) { return widget->window()->width() < kNarrowBelow; }

bool AnalyticsUi::isCompact(const QWidget* widget) { return widget->window()->width() < kCompactBelow; }

QString AnalyticsUi::styleSheet() {
  return QStringLiteral(
      "QLabel[analyticsText=\"plain\"] { color: @onSurface; background: transparent; border: none; }"
      "QLabel[analyticsText=\"muted\"] { color: @onSurfaceVariant; background: transparent; border: none; }");
}

QColor AnalyticsUi::cardColour(const QWidget* widget) {
  const AppThemeData& theme = AppTheme::themeOf(widget);
  return roleColor(theme.dark ? ColorRole::surfaceLow : ColorRole::surfaceLowest, theme);
}

QColor AnalyticsUi::withAlpha(QColor colour, double alpha) {
  colour.setAlphaF(static_cast<float>(alpha));
  return colour;
}

QLabel* AnalyticsUi::text(const QString& text, int pixelSize, int weight, bool muted, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setProperty("analyticsText", muted ? "muted" : "plain");
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setWeight(QFont::Weight(weight));
  label->setFont(font);
  return label;
}

QLabel* AnalyticsUi::icon(char16_t glyph, int pixelSize, ColorRole role, QWidget* parent) {
  auto* label = new QLabel(MaterialIcons::glyph(glyph), parent);
  label->setFont(MaterialIcons::font(pixelSize));
  AppTheme::setThemedStyleSheet(
      label, QStringLiteral("QLabel { color: %1; background: transparent; border: none; }").arg(roleName(role)));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

}  // namespace tallora
