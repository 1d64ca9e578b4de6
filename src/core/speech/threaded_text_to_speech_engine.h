#pragma once

#include "platform/speech/text_to_speech_engine.h"

#include <chrono>
#include <functional>
#include <memory>

namespace tallora {

class Clock;

// Runs a text-to-speech engine on a thread of its own, so that an engine
// which blocks (speech-dispatcher accepting the connection and never
// answering, the voice list taking seconds to read) never holds the UI
// event loop. The engine is made on that thread at the first call and lives
// there. Every call waits at most `limit` on `clock`; past it the call
// throws, and the engine counts as hung: later calls fail at once, since
// they would only queue behind the one that never returned. The engine's
// events arrive on the thread that made this object.
//
// Destroying this object never waits for the engine: a hung thread is left
// behind rather than joined.
class ThreadedTextToSpeechEngine final : public TextToSpeechEngine {
 public:
  using Make = std::function<std::shared_ptr<TextToSpeechEngine>()>;
  static constexpr std::chrono::milliseconds kCallLimit{8000};

  ThreadedTextToSpeechEngine(Make make, Clock& clock, std::chrono::milliseconds limit = kCallLimit);
  ~ThreadedTextToSpeechEngine() override;

  void setHandlers(TextToSpeechHandlers handlers) override;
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

  // Whether a call ran past its limit.
  bool isHung() const;

 private:
  struct Worker;
  using Work = std::function<QCoro::Task<QVariant>(TextToSpeechEngine&)>;
  QCoro::Task<QVariant> call(Work work);

  std::shared_ptr<Worker> worker_;
  Clock& clock_;
  std::chrono::milliseconds limit_;
};

}  // namespace tallora
