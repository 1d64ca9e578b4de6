/*
 * Draws the whole button by hand instead of leaving it to the style: glow, fill, focus outline,
 * text and arrow. Hover is kept in a flag set by the enter and leave events, while press and focus
 * are asked from the base class at paint time.
 */
#include "features/onboarding/presentation/widgets/onboarding_button.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"

#include <QPainter>
#include <QPainterPath>

namespace tallora {

OnboardingButton::OnboardingButton(const QString& label, QWidget* parent) : QPushButton(label, parent) {
  setObjectName(QStringLiteral("OnboardingButton"));
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setMinimumHeight(54);
}

// The height counts, as the vertical policy is Fixed; the width is only a preference, as the
// horizontal one is Expanding.
QSize OnboardingButton::sizeHint() const { return {320, 54}; }

void OnboardingButton::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  update();
  QPushButton::enterEvent(event);
}

void OnboardingButton::leaveEvent(QEvent* event) {
  hovered_ = false;
  update();
  QPushButton::leaveEvent(event);
}

void OnboardingButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double scale = isDown() ? 0.97 : 1.0;
  // With the origin in the middle, the press scale shrinks the button evenly towards its centre.
  painter.translate(width() / 2.0, height() / 2.0);
  painter.scale(scale, scale);
  // The inset of 2 leaves room for the focus outline, whose pen of 2 reaches 1 pixel beyond the
  // box.
  const QRectF box(-width() / 2.0 + 2, -height() / 2.0 + 2, width() - 4, height() - 4);
  QColor fill = AppTheme::accent();
  if (hovered_) fill = fill.lighter(110);
  if (isDown()) fill = fill.darker(110);
  if (hovered_ && !isDown()) {
    QColor glow = AppTheme::accent();
    glow.setAlphaF(0.25f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawRoundedRect(box.translated(0, 3), 16, 16);
  }
  painter.setPen(hasFocus() ? QPen(fill.darker(140), 2) : Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(box, 16, 16);
  QFont label = font();
  label.setPixelSize(16);
  label.setWeight(QFont::DemiBold);
  painter.setFont(label);
  const QColor ink = roleColor(ColorRole::onAccent, this);
  painter.setPen(ink);
  const QFontMetricsF metrics(label);
  const double textWidth = metrics.horizontalAdvance(text());
  const double iconSize = 20;
  // Text, gap and arrow are centred as one group. For a text 80 wide the group is 108, so the text
  // starts at -54 and the arrow spans 34 to 54.
  const double left = -(textWidth + 8 + iconSize) / 2.0;
  painter.drawText(QRectF(left, box.top(), textWidth + 2, box.height()), Qt::AlignVCenter | Qt::AlignLeft, text());
  MaterialIcons::paint(painter, QRectF(left + textWidth + 8, -iconSize / 2.0, iconSize, iconSize),
                       MaterialIcons::arrowForward, ink);
}

}  // namespace tallora
