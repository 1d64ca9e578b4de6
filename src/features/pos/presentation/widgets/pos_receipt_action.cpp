/*
 * Paints a clickable tile and animates it between its looks. Mouse, hover and focus events all go
 * through setState, which stores the flags and aims two animations at new targets. Their ticks
 * write hover_ and scale_ and request a repaint, and paintEvent derives its colours, offsets and
 * sizes from those two numbers. Clicks and keys emit activated separately from the animations.
 */
#include "features/pos/presentation/widgets/pos_receipt_action.h"

#include "presentation/theme/app_theme.h"
#include "presentation/theme/colors.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/theme/theme_cross_fade.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/widgets/painted_elision.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace tallora {
namespace {

constexpr int kLookMs = 180;   // colours, bar, badge and icon
constexpr int kScaleMs = 140;  // the whole tile's scale

QColor mixRounded(const QColor& from, const QColor& to, double t) {
  // Adding 0.5 before the cast rounds to the nearest value: from 10 to 20 at t 0.25 gives 12.5 +
  // 0.5, so 13. This holds because channels are not negative and t stays within 0 to 1.
  const auto channel = [t](int a, int b) { return static_cast<int>(a + (b - a) * t + 0.5); };
  return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()),
                channel(from.alpha(), to.alpha()));
}

}  // namespace

PosReceiptAction::PosReceiptAction(char16_t icon, const QString& label, QWidget* parent)
    : QWidget(parent),
      icon_(icon),
      label_(label),
      hoverAnimation_(new QVariantAnimation(this)),
      scaleAnimation_(new QVariantAnimation(this)) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setAccessibleName(label);
  hoverAnimation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(hoverAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    hover_ = value.toDouble();
    update();
  });
  scaleAnimation_->setEasingCurve(QEasingCurve::OutCubic);
  connect(scaleAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    scale_ = value.toDouble();
    update();
  });
}

// Keyboard focus lights the tile like hovering does, but leaves its scale alone. Pressing wins
// over hovering for the scale.
void PosReceiptAction::setState(bool hovered, bool pressed) {
  hovered_ = hovered;
  pressed_ = pressed;
  // Without interface animations the tile takes its new look at once.
  const bool reduced = interfaceMotionReduced();
  const auto animateTo = [reduced](QVariantAnimation* animation, int milliseconds, double from, double to) {
    // An animation already at or heading for this target is left alone, since restarting it would
    // begin the easing again. Before the first run the end value is invalid, so the comparison is
    // skipped.
    if (animation->endValue().isValid() && animation->endValue().toDouble() == to) return;
    animation->stop();
    animation->setDuration(reduced ? 0 : milliseconds);
    // Starting from the value now on screen avoids a jump: leaving at hover_ 0.6 fades from 0.6 to
    // 0.
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start();
  };
  animateTo(hoverAnimation_, kLookMs, hover_, hovered_ || hasFocus() ? 1.0 : 0.0);
  animateTo(scaleAnimation_, kScaleMs, scale_, pressed_ ? 0.97 : hovered_ ? 1.015 : 1.0);
}

void PosReceiptAction::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  setState(true, pressed_);
}

void PosReceiptAction::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  // Dropping the press as well means a later release does not count as a click.
  setState(false, false);
}

void PosReceiptAction::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  setState(hovered_, true);
}

void PosReceiptAction::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  // Held down and dragged out: the tile lets go, as when the pointer leaves.
  if (pressed_ && !rect().contains(event->position().toPoint())) setState(false, false);
}

void PosReceiptAction::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  // Must be read before setState clears pressed_. A press that was dragged out has already lost
  // the flag, so coming back and releasing inside does not activate.
  const bool tapped = pressed_ && rect().contains(event->position().toPoint());
  setState(hovered_, false);
  if (tapped) emit activated();
}

void PosReceiptAction::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // A held key activates once. Its repeats are still accepted below, so they do not travel on
      // to the parent.
      if (!event->isAutoRepeat()) emit activated();
      event->accept();
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void PosReceiptAction::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // The flags are unchanged; the call makes setState read hasFocus again.
  setState(hovered_, pressed_);
}

void PosReceiptAction::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  setState(hovered_, pressed_);
}

void PosReceiptAction::paintEvent(QPaintEvent*) {
  const AppThemeData& theme = AppTheme::themeOf(this);
  const QColor green = roleColor(ColorRole::success, this);
  const double h = hover_;

  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The inset leaves room for the hover growth: a widget 120 px wide has a 117 px tile, which
  // gains about 0.88 px per side at 1.015, plus half the outline.
  const QRectF bounds = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  // Moves the origin to the centre and back, so the tile scales about its middle and not its top
  // left corner.
  painter.translate(bounds.center());
  painter.scale(scale_, scale_);
  painter.translate(-bounds.center());

  QPainterPath tile;
  tile.addRoundedRect(bounds, 16, 16);
  const QColor lowest = roleColor(ColorRole::surfaceLowest, theme);
  // In the light theme both fills are the same colour, so hovering changes the fill in the dark
  // theme only.
  const QColor rest = theme.dark ? roleColor(ColorRole::surfaceLow, theme) : lowest;
  const QColor lifted = theme.dark ? roleColor(ColorRole::surfaceLifted, theme) : lowest;
  painter.fillPath(tile, mixRounded(rest, lifted, h));

  // The green bar slides in from just outside the left edge.
  painter.save();
  // At h 0 the bar lies wholly outside this clip and cannot be seen; at 1 it sits flush with the
  // edge. The restore lifts the clip before the outline is drawn, which would otherwise lose its
  // outer half.
  painter.setClipPath(tile);
  painter.setPen(Qt::NoPen);
  painter.setBrush(green);
  const double barX = bounds.left() - 3 + 3 * h;
  painter.drawRoundedRect(QRectF(barX, bounds.top() + 18, 3, bounds.height() - 36), 1.5, 1.5);
  painter.restore();

  painter.setPen(QPen(mixRounded(roleColor(ColorRole::outlineVariant, theme), withAlpha(green, 0.28), h), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(tile);

  // The icon badge over the label.
  const QFont labelFont = textFont(TextStyle::caption, TextWeight::semibold, font());
  const QFontMetricsF metrics(labelFont);
  const double gap = 6;
  // Badge, gap and label are centred as one block: with a label 14 px high it is 51 px, so it
  // starts 25.5 px above the centre.
  const double blockHeight = 31 + gap + metrics.height();
  const double top = bounds.center().y() - blockHeight / 2;
  const QRectF badge(bounds.center().x() - 15.5, top, 31, 31);
  const QColor tint = roleColor(ColorRole::authorizedSoft, theme);
  painter.setPen(Qt::NoPen);
  // Scales the tint's own alpha, so the badge is invisible at rest and never stronger than the
  // theme's colour.
  painter.setBrush(withAlpha(tint, tint.alphaF() * h));
  painter.drawRoundedRect(badge, 9, 9);
  painter.save();
  painter.translate(badge.center());
  const double iconScale = 1 + 0.08 * h;
  painter.scale(iconScale, iconScale);
  MaterialIcons::paint(painter, QRectF(-9.5, -9.5, 19, 19), icon_,
                       mixRounded(roleColor(ColorRole::onSurfaceVariant, theme), green, h));
  painter.restore();

  painter.setFont(labelFont);
  painter.setPen(roleColor(ColorRole::onSurface, theme));
  const QRectF labelRect(bounds.left() + 8, badge.bottom() + gap, bounds.width() - 16, metrics.height());
  painter.drawText(labelRect, Qt::AlignCenter, elideToPaint(this, metrics, label_, labelRect.width()));
}

}  // namespace tallora
