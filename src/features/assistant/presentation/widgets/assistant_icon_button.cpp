#include "features/assistant/presentation/widgets/assistant_icon_button.h"

#include "presentation/theme/material_icons.h"

#include <QPainter>

namespace tallora {

AssistantIconButton::AssistantIconButton(int diameter, int iconSize, QWidget* parent)
    : QAbstractButton(parent), diameter_(diameter), iconSize_(iconSize) {
  setFixedSize(diameter, diameter);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

void AssistantIconButton::setGlyph(char16_t glyph, const QString& label) {
  glyph_ = glyph;
  setToolTip(label);
  setAccessibleName(label);
  setText(label);
  update();
}

void AssistantIconButton::setLooks(const Look& enabled, const Look& disabled, double disabledOpacity) {
  enabled_ = enabled;
  disabled_ = disabled;
  disabledOpacity_ = disabledOpacity;
  update();
}

bool AssistantIconButton::hitButton(const QPoint& pos) const {
  const QPointF centre = QRectF(rect()).center();
  const QPointF offset = QPointF(pos) - centre;
  return QPointF::dotProduct(offset, offset) <= (diameter_ / 2.0) * (diameter_ / 2.0);
}

void AssistantIconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool enabled = isEnabled();
  const Look& look = enabled ? enabled_ : disabled_;
  painter.setOpacity(enabled ? 1.0 : disabledOpacity_);
  QColor fill = look.fill;
  if (enabled && (isDown() || underMouse())) {
    // A hover or press tint over the fill (or over nothing for a bare icon).
    fill = fill.alpha() == 0 ? QColor(look.icon.red(), look.icon.green(), look.icon.blue(), isDown() ? 40 : 22)
                             : (isDown() ? fill.darker(115) : fill.lighter(108));
  }
  if (fill.alpha() > 0) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
  }
  const QRectF icon(QPointF((width() - iconSize_) / 2.0, (height() - iconSize_) / 2.0), QSizeF(iconSize_, iconSize_));
  MaterialIcons::paint(painter, icon, glyph_, look.icon);
}

}  // namespace tallora
