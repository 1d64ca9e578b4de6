/*
 * Paints a round icon button and limits its clicks to the circle. Press, hover, focus and enabled
 * state are read from the base class at paint time, so the button stores just its icon. The label
 * isn't drawn: it serves as tooltip and accessible name.
 */
#include "features/assistant/presentation/voice/assistant_voice_secondary_button.h"

#include "presentation/theme/app_theme.h"
#include "presentation/widgets/voice/voice_colors.h"

#include <QPainter>

namespace tallora {

AssistantVoiceSecondaryButton::AssistantVoiceSecondaryButton(AssistantVoiceIcon icon, const QString& label,
                                                             QWidget* parent)
    : QAbstractButton(parent), icon_(icon) {
  setFixedSize(kDiameter, kDiameter);
  setToolTip(label);
  setAccessibleName(label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

bool AssistantVoiceSecondaryButton::hitButton(const QPoint& pos) const {
  const QPointF offset = QPointF(pos) - QRectF(rect()).center();
  // Compares squared distances, which avoids a square root. The limit is 26 * 26 = 676: (45, 45)
  // lies 19 off on both axes, gives 722 and misses, though it is inside the widget's square.
  return QPointF::dotProduct(offset, offset) <= (kDiameter / 2.0) * (kDiameter / 2.0);
}

void AssistantVoiceSecondaryButton::paintEvent(QPaintEvent*) {
  const AppThemeData& theme = AppTheme::themeOf(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Set before any drawing, so it dims the fill, outline and icon alike.
  if (!isEnabled()) painter.setOpacity(0.42);
  // The half-pixel inset keeps the one-pixel outline inside the widget instead of being clipped at
  // its edge.
  const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const double fillAlpha = isDown() ? 0.14 : underMouse() && isEnabled() ? 0.10 : 0.06;
  painter.setPen(QPen(roleColor(ColorRole::outlineVariant, theme), 1));
  painter.setBrush(VoiceColors::withOpacity(roleColor(ColorRole::onSurface, theme), fillAlpha));
  painter.drawEllipse(circle);
  if (hasFocus()) {
    painter.setPen(QPen(AppTheme::accent(), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
  }
  AssistantVoiceIcons::paint(painter, icon_, QRectF(circle.center() - QPointF(11, 11), QSizeF(22, 22)),
                             roleColor(ColorRole::onSurface, theme));
}

}  // namespace tallora
