/*
 * Forwards speech calls to a recogniser that `engine` makes on first need and then keeps.
 * Initialising and listening make it; the other calls work without one, and a vocabulary that
 * comes too early is stored until it exists.
 */
#include "platform/speech/lazy_speech_recognizer.h"

namespace tallora {

SpeechRecognizer& LazySpeechRecognizer::engine() {
  if (!engine_) {
    engine_ = make_();
    if (vocabulary_ != SpeechVocabulary{}) engine_->setVocabulary(vocabulary_);
  }
  return *engine_;
}

QCoro::Task<bool> LazySpeechRecognizer::initialize(ErrorHandler onError, StatusHandler onStatus) {
  return engine().initialize(std::move(onError), std::move(onStatus));
}

QCoro::Task<> LazySpeechRecognizer::listen(ResultHandler onResult, SoundLevelHandler onSoundLevel,
                                           SpeechListenOptions options) {
  return engine().listen(std::move(onResult), std::move(onSoundLevel), std::move(options));
}

// Nothing is heard before the engine exists: stopping then loads no module.
QCoro::Task<> LazySpeechRecognizer::stop() {
  if (!engine_) return []() -> QCoro::Task<> { co_return; }();
  return engine_->stop();
}

QCoro::Task<> LazySpeechRecognizer::cancel() {
  // The lambda captures nothing, so its coroutine needs nothing from the closure, which is gone
  // when this returns.
  if (!engine_) return []() -> QCoro::Task<> { co_return; }();
  return engine_->cancel();
}

void LazySpeechRecognizer::setVocabulary(const SpeechVocabulary& vocabulary) {
  if (engine_) {
    engine_->setVocabulary(vocabulary);
  } else {
    // Only the latest early vocabulary is kept.
    vocabulary_ = vocabulary;
  }
}

}  // namespace tallora
