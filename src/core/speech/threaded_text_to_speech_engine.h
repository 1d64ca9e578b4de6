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
// Destroying this object stops the engine, releases it on its thread and
// ends the thread, waiting for that at most `shutdownLimit` of real time:
// it happens when the app closes, after its event loop has ended, so nothing
// may be left to a later event (a task waiting for one never ends, and all
// it holds is lost). A hung engine is not waited for, nor one past the
// limit: its thread is left behind.
class ThreadedTextToSpeechEngine final : public TextToSpeechEngine {
 public:
  using Make = std::function<std::shared_ptr<TextToSpeechEngine>()>;
  static constexpr std::chrono::milliseconds kCallLimit{8000};
  static constexpr std::chrono::milliseconds kShutdownLimit{2000};

  ThreadedTextToSpeechEngine(Make make, Clock& clock, std::chrono::milliseconds limit = kCallLimit,
                             std::chrono::milliseconds shutdownLimit = kShutdownLimit);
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
  std::chrono::milliseconds shutdownLimit_;
};

}  // namespace tallora
