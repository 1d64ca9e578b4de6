/*
 * Makes the real engine on first need and gives it the handlers stored until then. Later handlers
 * go straight to it, and stopping does not make one.
 */
#include "platform/speech/lazy_text_to_speech_engine.h"

namespace tallora {

TextToSpeechEngine& LazyTextToSpeechEngine::engine() {
  if (!engine_) {
    engine_ = make_();
    engine_->setHandlers(handlers_);
  }
  return *engine_;
}

void LazyTextToSpeechEngine::setHandlers(TextToSpeechHandlers handlers) {
  if (engine_) {
    engine_->setHandlers(std::move(handlers));
  } else {
    handlers_ = std::move(handlers);
  }
}

QCoro::Task<> LazyTextToSpeechEngine::stop() {
  // Nothing is being said before the engine exists.
  if (!engine_) return []() -> QCoro::Task<> { co_return; }();
  return engine_->stop();
}

}  // namespace tallora
