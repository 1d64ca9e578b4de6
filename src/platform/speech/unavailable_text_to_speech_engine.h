#pragma once

#include "platform/speech/text_to_speech_engine.h"

namespace tallora {

// Stands in for the text-to-speech engine when the speech module cannot be
// loaded: every call fails with the reason.
class UnavailableTextToSpeechEngine final : public TextToSpeechEngine {
 public:
  explicit UnavailableTextToSpeechEngine(QString reason) : reason_(std::move(reason)) {}

  void setHandlers(TextToSpeechHandlers) override {}
  QCoro::Task<> awaitSpeakCompletion(bool wait) override;
  QCoro::Task<QVariant> isLanguageAvailable(QString language) override;
  QCoro::Task<> setLanguage(QString language) override;
  QCoro::Task<QVariant> languages() override;
  QCoro::Task<> setSpeechRate(double rate) override;
  QCoro::Task<> setVolume(double volume) override;
  QCoro::Task<> setPitch(double pitch) override;
  QCoro::Task<> setQueueMode(int mode) override;
  QCoro::Task<QVariant> speak(QString text) override;
  QCoro::Task<> stop() override;

 private:
  [[noreturn]] void fail() const;

  QString reason_;
};

}  // namespace tallora
