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
  const ColorScheme& colors = AppTheme::themeOf(this).scheme;
  // Disabled, in either theme: a faint outlined track and a dim thumb (the
  // surface's colour while on), never the white thumb of a live switch.
  QColor track = isChecked() ? AppTheme::accent() : colors.outlineVariant;
  QColor thumb = roleColor(ColorRole::onAccent, this);
  QPen outline = Qt::NoPen;
  if (!isEnabled()) {
    track = withAlpha(colors.onSurface, 0.12);
    thumb = isChecked() ? colors.surface : withAlpha(colors.onSurface, 0.38);
    if (!isChecked()) outline = QPen(withAlpha(colors.onSurface, 0.12), 1.5);
  }
  const QRectF area = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  painter.setPen(outline);
  painter.setBrush(track);
  painter.drawRoundedRect(area, area.height() / 2, area.height() / 2);
  const qreal knob = area.height() - 6;
  const qreal x = isChecked() ? area.right() - 3 - knob : area.left() + 3;
  painter.setPen(Qt::NoPen);
  painter.setBrush(thumb);
  painter.drawEllipse(QRectF(x, area.top() + 3, knob, knob));
}

}  // namespace tallora
