/*
 * Draws the round button and turns mouse events into one pointer sequence. setLook() stores what
 * to show and starts two animations, one for the circle's scale and one for the icon's entrance;
 * their values land in scale_ and iconProgress_, which paintEvent() reads. pointerIsDown_ ties the
 * input side together: a press sets it, and the release or the cancel that clears it is the only
 * one reported for that press.
 */
#include "features/assistant/presentation/voice/assistant_push_to_talk_button.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/theme_cross_fade.h"
#include "presentation/widgets/voice/voice_colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

namespace tallora {
namespace {

using State = AssistantVoiceOrbState;
using Colors = VoiceColors;

// A soft round shadow or glow of `color` around a circle of `radius`.
void paintHalo(QPainter& painter, QPointF centre, double radius, double reach, const QColor& color, QPointF shift) {
  QRadialGradient gradient(centre + shift, radius + reach);
  gradient.setColorAt(0, color);
  // Keeps the full colour up to the circle's edge and fades outside it. For radius 38 and reach 12
  // the gradient's radius is 50 and this stop is 38 / 50 = 0.76.
  gradient.setColorAt(radius / (radius + reach), color);
  gradient.setColorAt(1, Colors::withOpacity(color, 0));
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  painter.drawEllipse(centre + shift, radius + reach, radius + reach);
}

}  // namespace

AssistantPushToTalkButton::AssistantPushToTalkButton(QWidget* parent)
    : QWidget(parent), shrink_(new QVariantAnimation(this)), iconSwap_(new QVariantAnimation(this)) {
  // 76 + 2 * 12 makes a square of 100, so a halo with a reach of 12 around the full circle just
  // fits.
  setFixedSize(kDiameter + 2 * kGlowRoom, kDiameter + 2 * kGlowRoom);
  setCursor(Qt::PointingHandCursor);
  shrink_->setDuration(140);
  shrink_->setEasingCurve(QEasingCurve::OutCubic);
  connect(shrink_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    scale_ = value.toDouble();
    update();
  });
  iconSwap_->setDuration(180);
  iconSwap_->setStartValue(0.0);
  iconSwap_->setEndValue(1.0);
  connect(iconSwap_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    iconProgress_ = value.toDouble();
    update();
  });
}

void AssistantPushToTalkButton::setLook(State state, bool usable, bool active, AssistantVoiceIcon icon,
                                        const QString& label) {
  // A hidden button, or one with reduced motion, takes its final scale and icon at once.
  const bool animate = isVisible() && !interfaceMotionReduced();
  if (active != active_) {
    active_ = active;
    const double target = active ? 0.92 : 1.0;
    shrink_->stop();
    if (animate) {
      // Starts from the scale drawn now, not from the resting one, so releasing at 0.95 grows from
      // 0.95 back to 1 without a jump.
      shrink_->setStartValue(scale_);
      shrink_->setEndValue(target);
      shrink_->start();
    } else {
      scale_ = target;
    }
  }
  if (icon != icon_) {
    icon_ = icon;
    iconSwap_->stop();
    // Shows the new icon whole when nothing is animated, even if an earlier swap was stopped
    // halfway. When the animation runs, its values take over from 0.
    iconProgress_ = 1;
    if (animate) iconSwap_->start();
  }
  state_ = state;
  usable_ = usable;
  setCursor(usable ? Qt::PointingHandCursor : Qt::ArrowCursor);
  setAccessibleName(label);
  update();
}

void AssistantPushToTalkButton::paintEvent(QPaintEvent*) {
  const AppThemeData& theme = AppTheme::themeOf(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre = QRectF(rect()).center();
  // The scale applies to the radius: 38 at rest, 38 * 0.92 = 34.96 once fully shrunk.
  const double radius = kDiameter / 2.0 * scale_;

  QColor fill;
  QColor iconColor;
  if (!usable_) {
    // This opacity stays on the painter for the circle and the icon too, on top of the alpha in
    // their colours.
    painter.setOpacity(0.52);
    fill = Colors::withOpacity(roleColor(ColorRole::onSurface, theme), 0.12);
    iconColor = Colors::withOpacity(roleColor(ColorRole::onSurface, theme), 0.45);
  } else {
    switch (state_) {
      case State::idle:
        fill = roleColor(ColorRole::onSurface, theme);
        iconColor = roleColor(ColorRole::surfaceBase, theme);
        if (active_) {
          paintHalo(painter, centre, radius, kGlowRoom,
                    Colors::withOpacity(roleColor(ColorRole::accentText, theme), 0.30), {});
        } else {
          paintHalo(painter, centre, radius, kGlowRoom - 2,
                    Colors::withOpacity(roleColor(ColorRole::shadow, theme), 0.18), {0, 3});
        }
        break;
      case State::listening:
        fill = roleColor(ColorRole::accentText, theme);
        iconColor = roleColor(ColorRole::onAccentText, theme);
        paintHalo(painter, centre, radius, kGlowRoom,
                  Colors::withOpacity(roleColor(ColorRole::accentText, theme), 0.34), {});
        break;
      // Processing has no halo, which sets it apart from the states around it.
      case State::processing:
        fill = roleColor(ColorRole::accentContainer, theme);
        iconColor = roleColor(ColorRole::accentText, theme);
        break;
      case State::speaking:
        fill = roleColor(ColorRole::accentText, theme);
        iconColor = roleColor(ColorRole::onAccentText, theme);
        paintHalo(painter, centre, radius, kGlowRoom,
                  Colors::withOpacity(roleColor(ColorRole::accentText, theme), 0.18), {});
        break;
    }
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawEllipse(centre, radius, radius);
  if (usable_ && state_ == State::listening) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Colors::withOpacity(roleColor(ColorRole::accentText, theme), 0.55), 3));
    // A pen 3 wide is centred on its path, so the extra 1.5 puts the ring's inner edge on the
    // circle's edge: at radius 38 it covers 38 to 41.
    painter.drawEllipse(centre, radius + 1.5, radius + 1.5);
  }

  // A new icon grows from 60 % to full size, from 18 to 30 at scale 1.
  const double iconSide = 30 * scale_ * (0.6 + 0.4 * iconProgress_);
  // Multiplies the opacity instead of replacing it, so the fading of an unusable button is kept:
  // halfway through a swap it is 0.52 * 0.5 = 0.26.
  painter.setOpacity(painter.opacity() * iconProgress_);
  AssistantVoiceIcons::paint(painter, icon_, QRectF(centre - QPointF(iconSide / 2, iconSide / 2), QSizeF(iconSide, iconSide)),
                             iconColor);
}

void AssistantPushToTalkButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !usable_ || pointerIsDown_) {
    event->ignore();
    return;
  }
  event->accept();
  // Set before the signal, so a slot that hides the button during the press still causes a cancel.
  pointerIsDown_ = true;
  emit pointerDown();
}

void AssistantPushToTalkButton::mouseReleaseEvent(QMouseEvent* event) {
  // Asks neither for usable_ nor for the position: Qt sends the release to the widget that took
  // the press, and listeners need an end for each press they were told of.
  if (event->button() != Qt::LeftButton || !pointerIsDown_) {
    event->ignore();
    return;
  }
  event->accept();
  pointerIsDown_ = false;
  emit pointerUp();
}

void AssistantPushToTalkButton::hideEvent(QHideEvent* event) {
  cancelPointer();
  QWidget::hideEvent(event);
}

bool AssistantPushToTalkButton::event(QEvent* event) {
  // Only watches the event; the base class still handles it.
  if (event->type() == QEvent::WindowDeactivate) cancelPointer();
  return QWidget::event(event);
}

void AssistantPushToTalkButton::cancelPointer() {
  if (!pointerIsDown_) return;
  // Cleared before the signal, so hiding and losing the window's focus together report one cancel,
  // and a mouse release that follows is ignored.
  pointerIsDown_ = false;
  emit pointerCancel();
}

}  // namespace tallora
