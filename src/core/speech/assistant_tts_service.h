#pragma once

#include "core/speech/assistant_tts_state.h"
#include "core/time/clock.h"
#include "platform/speech/text_to_speech_engine.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace tallora {

// The app's one speech output: short Spanish answers with a fixed voice
// choice, rate, volume and pitch. The first failure of initialising, speaking
// or stopping is final: from then on `speak` returns false at once. An error
// the engine reports about one utterance is not. Every wait on the engine is
// bounded by 8 seconds on the injected clock.
//
// Nor is the speaking state left to the engine alone: speech-dispatcher
// without a sound output takes every text and never reports its start or
// end. An utterance not started `kStartLimit` after the engine took it, or
// still going `utteranceLimit` after it started, counts as ended (ready).
//
// Concurrency: everything runs on the UI event loop; concurrent `initialize`
// calls share one initialisation, and a `speak` during an utterance stops it
// first. `stateStream` is a broadcast stream without a last value.
class AssistantTtsService final : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kStartLimit{5000};
  // Spoken at this rate, a Spanish text takes about 70 ms a character, its
  // pauses included; this allows 100 ms and 2 s more.
  static constexpr std::chrono::milliseconds utteranceLimit(qsizetype characters) {
    return std::chrono::milliseconds(2000 + 100 * characters);
  }

  AssistantTtsService(std::shared_ptr<TextToSpeechEngine> engine, Clock& clock, QObject* parent = nullptr);
  ~AssistantTtsService() override;

  QCoro::Task<bool> initialize();
  // Whether the engine accepted the text; the end of the utterance shows on
  // the state stream.
  QCoro::Task<bool> speak(QString text);
  QCoro::Task<> stop();
  QCoro::Task<> dispose();

  bool isSpeaking() const { return speaking_; }
  const std::optional<QString>& lastError() const { return lastError_; }

 signals:
  void stateStream(tallora::AssistantTtsState state);

 private:
  QCoro::Task<> chooseLanguage();
  void installHandlers();
  void fail(const QString& message);
  void publish(AssistantTtsState state);
  // Where the last utterance stands; a limit is watched while it has not ended.
  enum class Utterance { ended, taken, started };
  void follow(Utterance utterance);

  std::shared_ptr<TextToSpeechEngine> engine_;
  Clock& clock_;
  bool initialized_ = false;
  bool initializing_ = false;
  bool speaking_ = false;
  std::optional<QString> lastError_;
  bool failed_ = false;
  bool closed_ = false;
  Utterance utterance_ = Utterance::ended;
  qsizetype utteranceLength_ = 0;
  std::unique_ptr<TimerHandle> utteranceWatch_;
};

}  // namespace tallora
