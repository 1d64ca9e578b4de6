#include "features/settings/presentation/widgets/settings_switch.h"

#include "presentation/theme/app_theme.h"

#include <QPainter>

namespace tallora {

SettingsSwitch::SettingsSwitch(QWidget* parent) : QAbstractButton(parent) {
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFixedSize(sizeHint());
}

void SettingsSwitch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppThemeData& theme = AppTheme::themeOf(this);
  QColor track = isChecked() ? AppTheme::accent() : theme.scheme.outlineVariant;
  if (!isEnabled()) track.setAlphaF(0.4);
  const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
  painter.setPen(Qt::NoPen);
  painter.setBrush(track);
  painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
  const qreal knob = area.height() - 6;
  const qreal x = isChecked() ? area.right() - 3 - knob : area.left() + 3;
  painter.setBrush(isEnabled() ? QColor(Qt::white) : QColor(0xF0, 0xF0, 0xF0));
  painter.drawEllipse(QRectF(x, area.top() + 3, knob, knob));
}

}  // namespace tallora
