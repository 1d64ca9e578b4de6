/*
 * Connects visibility, animation and painting for the voice widgets. A frame of the ticker moves
 * the animation, its signal schedules an update, and the paint event draws the value through
 * paintFrame. The animation is a child object and is deleted with the widget.
 */
#include "presentation/widgets/voice/voice_animated_widget.h"

#include "presentation/widgets/voice/voice_animation.h"

#include <QEvent>
#include <QPainter>

namespace tallora {

VoiceAnimatedWidget::VoiceAnimatedWidget(VoiceTicker* ticker,
                                                           std::chrono::milliseconds cycle, QWidget* parent)
    : QWidget(parent), animation_(new VoiceAnimation(ticker, cycle, this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(animation_, &VoiceAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

VoiceAnimatedWidget::~VoiceAnimatedWidget() = default;

double VoiceAnimatedWidget::animationValue() const { return animation_->value(); }

std::chrono::milliseconds VoiceAnimatedWidget::animationCycle() const { return animation_->cycle(); }

// Only the pace changes; the value stays, so the picture does not jump.
void VoiceAnimatedWidget::setAnimationCycle(std::chrono::milliseconds cycle) { animation_->setCycle(cycle); }

void VoiceAnimatedWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintFrame(painter, animation_->value());
}

void VoiceAnimatedWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  animation_->setRunning(true);
}

void VoiceAnimatedWidget::hideEvent(QHideEvent* event) {
  // Gives back the claim on the ticker; without this, a hidden widget would keep the frames
  // coming.
  animation_->setRunning(false);
  QWidget::hideEvent(event);
}

void VoiceAnimatedWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) update();
  QWidget::changeEvent(event);
}

}  // namespace tallora
