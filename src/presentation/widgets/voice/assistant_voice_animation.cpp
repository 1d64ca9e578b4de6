/*
 * Turns the ticker's elapsed milliseconds into a phase that loops from 0 to 1, and claims the
 * ticker only while running.
 */
#include "presentation/widgets/voice/assistant_voice_animation.h"

#include "presentation/widgets/voice/assistant_voice_ticker.h"

#include <cmath>

namespace tallora {

AssistantVoiceAnimation::AssistantVoiceAnimation(AssistantVoiceTicker* ticker, std::chrono::milliseconds cycle,
                                                 QObject* parent)
    : QObject(parent), ticker_(ticker), cycle_(cycle) {
  connect(ticker, &AssistantVoiceTicker::frame, this, &AssistantVoiceAnimation::advance);
}

AssistantVoiceAnimation::~AssistantVoiceAnimation() { setRunning(false); }

void AssistantVoiceAnimation::setRunning(bool running) {
  // Repeated calls stop here, so one acquire is matched by one release.
  if (running == running_) return;
  running_ = running;
  if (!ticker_) return;
  if (running) {
    ticker_->acquire();
  } else {
    ticker_->release();
  }
}

void AssistantVoiceAnimation::advance(double elapsedMs) {
  if (!running_ || cycle_.count() <= 0 || !(elapsedMs > 0)) return;
  // The remainder carries over the wrap: at 0.9, 400 ms of a 2000 ms cycle gives 1.1, which
  // becomes 0.1.
  value_ = std::fmod(value_ + elapsedMs / static_cast<double>(cycle_.count()), 1.0);
  emit valueChanged(value_);
}

}  // namespace tallora
