#pragma once

#include "platform/speech/speech_recognizer.h"

namespace tallora {

// Stands in for the recogniser when the speech module cannot be loaded: it
// reports why as a permanent error and hears nothing.
class UnavailableSpeechRecognizer final : public SpeechRecognizer {
 public:
  explicit UnavailableSpeechRecognizer(QString reason) : reason_(std::move(reason)) {}

  QCoro::Task<bool> initialize(ErrorHandler onError, StatusHandler onStatus) override;
  QCoro::Task<> listen(ResultHandler onResult, SoundLevelHandler onSoundLevel, SpeechListenOptions options) override;
  QCoro::Task<> stop() override;
  QCoro::Task<> cancel() override;
  bool isListening() const override { return false; }
  void setVocabulary(const SpeechVocabulary&) override {}

 private:
  QString reason_;
};

}  // namespace tallora
