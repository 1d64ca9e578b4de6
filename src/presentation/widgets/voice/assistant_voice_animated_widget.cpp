/*
 * Drives a widget's repaints from a looping animation value. Each new value schedules an update,
 * and the paint event passes the current value to paintFrame. Showing the widget starts the
 * animation and hiding it stops it, so a hidden widget asks for no frames.
 */
#include "presentation/widgets/voice/assistant_voice_animated_widget.h"

#include "presentation/widgets/voice/assistant_voice_animation.h"

#include <QEvent>
#include <QPainter>

namespace tallora {

AssistantVoiceAnimatedWidget::AssistantVoiceAnimatedWidget(AssistantVoiceTicker* ticker,
                                                           std::chrono::milliseconds cycle, QWidget* parent)
    : QWidget(parent), animation_(new AssistantVoiceAnimation(ticker, cycle, this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  // The empty qOverload picks the update without arguments. The signal's value is dropped because
  // painting reads the latest one, so updates that Qt merges lose nothing.
  connect(animation_, &AssistantVoiceAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

AssistantVoiceAnimatedWidget::~AssistantVoiceAnimatedWidget() = default;

double AssistantVoiceAnimatedWidget::animationValue() const { return animation_->value(); }

std::chrono::milliseconds AssistantVoiceAnimatedWidget::animationCycle() const { return animation_->cycle(); }

void AssistantVoiceAnimatedWidget::setAnimationCycle(std::chrono::milliseconds cycle) { animation_->setCycle(cycle); }

void AssistantVoiceAnimatedWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintFrame(painter, animation_->value());
}

void AssistantVoiceAnimatedWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  animation_->setRunning(true);
}

void AssistantVoiceAnimatedWidget::hideEvent(QHideEvent* event) {
  animation_->setRunning(false);
  QWidget::hideEvent(event);
}

void AssistantVoiceAnimatedWidget::changeEvent(QEvent* event) {
  // The colours are looked up while painting, so a repaint is enough to pick up a new palette.
  if (event->type() == QEvent::PaletteChange) update();
  QWidget::changeEvent(event);
}

}  // namespace tallora
