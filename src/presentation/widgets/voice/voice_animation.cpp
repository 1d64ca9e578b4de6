/*
 * Advances a looping phase by the share of the cycle that has passed, on frames it requests from
 * the ticker while running.
 */
#include "presentation/widgets/voice/voice_animation.h"

#include "presentation/widgets/voice/voice_ticker.h"

#include <cmath>

namespace tallora {

VoiceAnimation::VoiceAnimation(VoiceTicker* ticker, std::chrono::milliseconds cycle,
                                                 QObject* parent)
    : QObject(parent), ticker_(ticker), cycle_(cycle) {
  connect(ticker, &VoiceTicker::frame, this, &VoiceAnimation::advance);
}

// Deleting a running animation must return its claim, or the ticker would go on for nobody.
VoiceAnimation::~VoiceAnimation() { setRunning(false); }

void VoiceAnimation::setRunning(bool running) {
  if (running == running_) return;
  running_ = running;
  // The QPointer is null once the ticker is destroyed.
  if (!ticker_) return;
  if (running) {
    ticker_->acquire();
  } else {
    ticker_->release();
  }
}

void VoiceAnimation::advance(double elapsedMs) {
  // The negated comparison also rejects NaN, which would otherwise stay in the value for good.
  if (!running_ || cycle_.count() <= 0 || !(elapsedMs > 0)) return;
  value_ = std::fmod(value_ + elapsedMs / static_cast<double>(cycle_.count()), 1.0);
  emit valueChanged(value_);
}

}  // namespace tallora
