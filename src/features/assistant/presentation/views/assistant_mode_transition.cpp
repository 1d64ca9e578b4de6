/*
 * Animates a page change in a stacked widget with two still pictures on an overlay placed above
 * it. show takes one picture before and one after the switch, then the overlay fades the first out
 * while the second fades and slides in. Meanwhile the real stack, already on the new page, is made
 * transparent. finish reveals it and disposes of the overlay, at the end of the animation or early
 * when another change begins.
 */
#include "features/assistant/presentation/views/assistant_mode_transition.h"

#include "presentation/theme/theme_cross_fade.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QStackedWidget>
#include <QVariantAnimation>

#include <algorithm>

namespace tallora {
namespace {

const char* const kName = "ContentCrossFade";

// The stack as it looks, without a background of its own.
QPixmap pictureOf(QWidget* widget) {
  const qreal ratio = widget->devicePixelRatioF();
  // Sized in device pixels to stay sharp on scaled screens: 400 x 300 at a ratio of 1.5 gives 600
  // x 450. Setting the ratio on the picture makes it draw at 400 x 300 again.
  QPixmap picture(widget->size() * ratio);
  picture.setDevicePixelRatio(ratio);
  picture.fill(Qt::transparent);
  // DrawChildren without the window background flag leaves the transparent fill where no child
  // paints.
  widget->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
  return picture;
}

}  // namespace

void AssistantModeTransition::show(QStackedWidget* stack, QWidget* page, bool fromRight) {
  if (stack->currentWidget() == page) return;
  QWidget* parent = stack->parentWidget();
  if (parent) {
    for (auto* running : parent->findChildren<AssistantModeTransition*>(QString(), Qt::FindDirectChildrenOnly)) {
      // A transition still running on this stack keeps it transparent, so it must end before the
      // pictures are taken. Other stacks under the same parent are left alone.
      if (running->stack_ == stack) running->finish();
    }
  }
  // Without motion, a parent to hold the overlay or a visible stack, the page changes at once.
  if (interfaceMotionReduced() || !parent || !stack->isVisible()) {
    stack->setCurrentWidget(page);
    return;
  }
  // The order matters: this picture needs the old page current, and the next one needs the new
  // page.
  QPixmap outgoing = pictureOf(stack);
  stack->setCurrentWidget(page);
  QPixmap incoming = pictureOf(stack);
  auto* transition = new AssistantModeTransition(stack, std::move(outgoing), std::move(incoming), fromRight);
  // Qualified because the static show of this class hides QWidget's.
  transition->QWidget::show();
  transition->raise();
  transition->animation_->start();
}

AssistantModeTransition::AssistantModeTransition(QStackedWidget* stack, QPixmap outgoing, QPixmap incoming,
                                                 bool fromRight)
    : QWidget(stack->parentWidget()), stack_(stack), outgoing_(std::move(outgoing)), incoming_(std::move(incoming)),
      fromRight_(fromRight), animation_(new QVariantAnimation(this)) {
  setObjectName(QLatin1String(kName));
  // Clicks pass through the overlay to the live page beneath.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(stack->geometry());
  // The live stack stays out of sight behind the pictures until the end; a
  // stack that wears an effect of its own keeps it.
  if (!stack->graphicsEffect()) {
    // Opacity 0 rather than hide() keeps the stack in the layout and able to take focus and input.
    hidden_ = new QGraphicsOpacityEffect(stack);
    hidden_->setOpacity(0);
    stack->setGraphicsEffect(hidden_);
  }
  animation_->setStartValue(0.0);
  animation_->setEndValue(double(kInMs));
  animation_->setDuration(std::max(kInMs, kOutMs));
  connect(animation_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
  connect(animation_, &QVariantAnimation::finished, this, &AssistantModeTransition::finish);
  // If the stack goes first, there is nothing left to reveal and the overlay just removes itself.
  connect(stack, &QObject::destroyed, this, &QObject::deleteLater);
}

void AssistantModeTransition::finish() {
  // Cut before stopping, so the animation can neither repaint the overlay nor call finish again
  // during the teardown.
  animation_->disconnect(this);
  animation_->stop();
  // Takes off only the effect put on here; one set by others in the meantime stays. Passing null
  // makes Qt delete the effect.
  if (stack_ && hidden_ && stack_->graphicsEffect() == hidden_) stack_->setGraphicsEffect(nullptr);
  // Deletion waits for the event loop, and until then show can still find this overlay among the
  // parent's children. A null stack_ keeps it from matching.
  stack_ = nullptr;
  hide();
  deleteLater();
}

void AssistantModeTransition::paintEvent(QPaintEvent*) {
  const double elapsed = animation_->currentValue().toDouble();
  // The clamp holds each progress within 0 to 1 once its own time is over. Halfway through kOutMs
  // the progress is 0.5, InCubic gives 0.125 and the old page is drawn at 0.875 opacity.
  const double out = QEasingCurve(QEasingCurve::InCubic).valueForProgress(std::clamp(elapsed / kOutMs, 0.0, 1.0));
  const double in = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(std::clamp(elapsed / kInMs, 0.0, 1.0));
  QPainter painter(this);
  painter.setOpacity(1 - out);
  painter.drawPixmap(0, 0, outgoing_);
  // Starts kSlide of the width off to the side and ends at 0. Halfway through kInMs, OutCubic
  // gives 0.875, so an eighth of the offset is left; it is positive, to the right, when fromRight_
  // is set.
  const double shift = (1 - in) * kSlide * width() * (fromRight_ ? 1 : -1);
  painter.setOpacity(in);
  painter.drawPixmap(QPointF(shift, 0), incoming_);
}

}  // namespace tallora
