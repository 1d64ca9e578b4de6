/*
 * Draws a two-state button by hand, with colours looked up from the theme at paint time.
 * QAbstractButton supplies the checked state and the click handling, so the code here adds the
 * size, the cursor and the picture.
 */
#include "features/settings/presentation/widgets/settings_switch.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/theme_roles.h"

#include <QEvent>
#include <QPainter>

namespace tallora {

SettingsSwitch::SettingsSwitch(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

void SettingsSwitch::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppThemeData& theme = AppTheme::themeOf(this);
  // Disabled, in either theme: a faint outlined track and a dim thumb (the
  // surface's colour while on), never the white thumb of a live switch.
  QColor track = isChecked() ? AppTheme::accent() : roleColor(ColorRole::outlineVariant, theme);
  QColor thumb = roleColor(ColorRole::onAccent, this);
  QPen outline = Qt::NoPen;
  if (!isEnabled()) {
    track = roleColor(ColorRole::onSurfaceFaint, theme);
    thumb = roleColor(isChecked() ? ColorRole::surfaceBase : ColorRole::onSurfaceDisabled, theme);
    if (!isChecked()) outline = QPen(roleColor(ColorRole::onSurfaceFaint, theme), 1.5);
  }
  // The 1.5 inset keeps the outline inside the widget. At 44 by 26 the track is 41 by 23, with a
  // corner radius of 11.5.
  const QRectF area = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  painter.setPen(outline);
  painter.setBrush(track);
  painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
  // A margin of 3 above and below leaves a thumb of 23 - 6 = 17. Its left edge is at 4.5 when off
  // and at 42.5 - 3 - 17 = 22.5 when on.
  const qreal knob = area.height() - 6;
  const qreal x = isChecked() ? area.right() - 3 - knob : area.left() + 3;
  painter.setPen(Qt::NoPen);
  painter.setBrush(thumb);
  painter.drawEllipse(QRectF(x, area.top() + 3, knob, knob));
}

}  // namespace tallora
