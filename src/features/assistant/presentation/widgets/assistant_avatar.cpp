/*
 * Paints a round badge with a sparkle and blends it between a plain and a highlighted look. One
 * number, progress_ from 0 to 1, drives the colour, the disc and the icon size together:
 * setHighlighted() gives the animation its goal, the animation's steps store the value and ask for
 * a repaint, and paintEvent() reads it.
 */
#include "features/assistant/presentation/widgets/assistant_avatar.h"

#include "features/assistant/presentation/widgets/assistant_icons.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace tallora {

AssistantAvatar::AssistantAvatar(int diameter, int iconSize, QWidget* parent)
    : QWidget(parent), diameter_(diameter), iconSize_(iconSize), animation_(new QVariantAnimation(this)) {
  // Room for the highlighted size.
  const int side = int(std::ceil(diameter * 1.06));
  // A diameter of 40 gives a side of 43 (42.4 rounded up), so the disc at its full radius of 21.2
  // is not clipped.
  setFixedSize(side, side);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  animation_->setDuration(kAnimationMs);
  animation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    progress_ = value.toDouble();
    update();
  });
}

void AssistantAvatar::setHighlighted(bool highlighted) {
  if (highlighted == highlighted_) return;
  highlighted_ = highlighted;
  animation_->stop();
  // Starting from the current progress_ lets a reversal midway, say from 0.4 back to 0, go on from
  // the size on screen without a jump.
  animation_->setStartValue(progress_);
  animation_->setEndValue(highlighted ? 1.0 : 0.0);
  if (isVisible()) {
    animation_->start();
  } else {
    // While hidden the end value is taken at once, and the next show paints it.
    progress_ = highlighted ? 1.0 : 0.0;
  }
}

void AssistantAvatar::paintEvent(QPaintEvent*) {
  const AppThemeData& theme = AppTheme::themeOf(this);
  QColor tint = roleColor(ColorRole::accentText, theme);
  tint.setAlphaF(0.14f);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double radius = diameter_ / 2.0 * (1.0 + 0.06 * progress_);
  const QPointF centre = QRectF(rect()).center();
  painter.setPen(Qt::NoPen);
  painter.setBrush(mix(roleColor(ColorRole::accentContainer, theme), tint, progress_));
  painter.drawEllipse(centre, radius, radius);
  const double icon = iconSize_ * (1.0 + 0.06 * progress_);
  MaterialIcons::paint(painter, QRectF(centre - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)), AssistantIcons::sparkle,
                       roleColor(ColorRole::accentText, theme));
}

}  // namespace tallora
