/*
 * Draws a round button from its own state: the icon, over a tint circle whose strength follows the
 * pressed and hovered flags. The pointer events and the icon setter only change a field and ask
 * for a repaint, and the theme is read again at each paint.
 */
#include "presentation/title_bar/title_bar_action.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"

#include <QPainter>

namespace tallora {

TitleBarAction::TitleBarAction(char16_t icon, const QString& tooltip, QWidget* parent)
    : QAbstractButton(parent), icon_(icon) {
  setToolTip(tooltip);
  setAccessibleName(tooltip);
  setFixedSize(40, 40);
  setCursor(Qt::PointingHandCursor);
}

void TitleBarAction::setIcon(char16_t icon) {
  icon_ = icon;
  update();
}

void TitleBarAction::paintEvent(QPaintEvent*) {
  const AppThemeData& theme = AppTheme::themeOf(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QColor tint = roleColor(ColorRole::onSurface, theme);
  // Pressed wins over hovered; at rest the alpha is 0 and the circle is skipped.
  tint.setAlphaF(isDown() ? 0.12f : hovered_ ? 0.06f : 0.0f);
  if (tint.alpha() > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawEllipse(rect().adjusted(1, 1, -1, -1));
  }
  // Centred by the fixed size: (40 - 20) / 2 = 10.
  MaterialIcons::paint(painter, QRectF(10, 10, 20, 20), icon_, roleColor(ColorRole::onSurfaceVariant, theme));
}

void TitleBarAction::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void TitleBarAction::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

}  // namespace tallora
