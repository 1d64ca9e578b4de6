#pragma once

#include "platform/speech/text_to_speech_engine.h"

#include <functional>
#include <memory>

namespace tallora {

// The text-to-speech engine made at its first real use: the speech module,
// and the libraries it brings, load when something is first said or set, not
// when a screen that may speak is built. Handlers set before that are handed
// over then.
class LazyTextToSpeechEngine final : public TextToSpeechEngine {
 public:
  using Make = std::function<std::shared_ptr<TextToSpeechEngine>()>;
  explicit LazyTextToSpeechEngine(Make make) : make_(std::move(make)) {}

  void setHandlers(TextToSpeechHandlers handlers) override;
  QCoro::Task<> awaitSpeakCompletion(bool wait) override { return engine().awaitSpeakCompletion(wait); }
  QCoro::Task<QVariant> isLanguageAvailable(QString language) override {
    return engine().isLanguageAvailable(std::move(language));
  }
  QCoro::Task<> setLanguage(QString language) override { return engine().setLanguage(std::move(language)); }
  QCoro::Task<QVariant> languages() override { return engine().languages(); }
  QCoro::Task<> setSpeechRate(double rate) override { return engine().setSpeechRate(rate); }
  QCoro::Task<> setVolume(double volume) override { return engine().setVolume(volume); }
  QCoro::Task<> setPitch(double pitch) override { return engine().setPitch(pitch); }
  QCoro::Task<> setQueueMode(int mode) override { return engine().setQueueMode(mode); }
  QCoro::Task<QVariant> speak(QString text) override { return engine().speak(std::move(text)); }
  QCoro::Task<> stop() override;

 private:
  TextToSpeechEngine& engine();

  Make make_;
  std::shared_ptr<TextToSpeechEngine> engine_;
  TextToSpeechHandlers handlers_;
};

}  // namespace tallora
