#pragma once

#include "platform/speech/speech_recognizer.h"

#include <functional>
#include <memory>

namespace tallora {

// The recogniser made at its first real use (initialising or listening):
// the speech module, and the libraries it brings, load when the user first
// talks, not when a screen that may listen is built. A vocabulary set before
// that is handed over then.
class LazySpeechRecognizer final : public SpeechRecognizer {
 public:
  using Make = std::function<std::shared_ptr<SpeechRecognizer>()>;
  explicit LazySpeechRecognizer(Make make) : make_(std::move(make)) {}

  QCoro::Task<bool> initialize(ErrorHandler onError, StatusHandler onStatus) override;
  QCoro::Task<> listen(ResultHandler onResult, SoundLevelHandler onSoundLevel, SpeechListenOptions options) override;
  QCoro::Task<> stop() override;
  QCoro::Task<> cancel() override;
  bool isListening() const override { return engine_ && engine_->isListening(); }
  void setVocabulary(const SpeechVocabulary& vocabulary) override;

 private:
  SpeechRecognizer& engine();

  Make make_;
  std::shared_ptr<SpeechRecognizer> engine_;
  SpeechVocabulary vocabulary_;
};

}  // namespace tallora
