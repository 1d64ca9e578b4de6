#pragma once

#include "core/speech/assistant_speech_state.h"
#include "core/time/clock.h"
#include "platform/speech/speech_recognizer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <limits>
#include <memory>
#include <optional>

namespace tallora {

// The app's one speech recogniser: one push-to-talk press gives one text. The
// platform recogniser stops by itself after a pause or a passing error; while
// the user still holds the button the service commits what was heard and
// restarts it, so the final text spans the whole press. It also publishes a
// smoothed microphone level in 0..1, calibrated to the quietest and loudest
// values of the turn.
//
// Concurrency: everything runs on the UI event loop. Every start, stop and
// cancel raises the turn number, so a start still waiting for `initialize`
// gives up when a later call came in. One native start and one scheduled
// restart at a time; while `stopListening` waits for the final results,
// pauses and errors do not restart the recogniser.
//
// The three signals are broadcast streams without a last value. After
// `dispose` nothing is published and every operation returns at once.
class AssistantSpeechService final : public QObject {
  Q_OBJECT

 public:
  AssistantSpeechService(std::shared_ptr<SpeechRecognizer> recognizer, Clock& clock, QObject* parent = nullptr);
  ~AssistantSpeechService() override;

  // Whether speech recognition can be used. Runs in full on every call; a call
  // made while another runs waits for it.
  QCoro::Task<bool> initialize();
  // Whether the turn started (false when the microphone cannot start, or a
  // later start, stop or cancel overtook this one).
  QCoro::Task<bool> startListening();
  // The whole text of the turn, trimmed, or none when nothing was heard.
  QCoro::Task<std::optional<QString>> stopListening();
  // Ends the turn and drops its text.
  QCoro::Task<> cancelListening();
  // The caller has dealt with the text: back to `ready` unless a turn is on.
  void completeProcessing();
  QCoro::Task<> dispose();

  bool isListening() const;
  const std::optional<QString>& lastError() const { return lastError_; }
  // How sure the recogniser was of the last turn's text: the least sure of
  // its final results, 0 when part of it was never final.
  double lastConfidence() const;
  // The recogniser's confidence in each word of the last turn's text, in
  // order; empty when it cannot tell (SpeechRecognitionResult::wordConfidences).
  QList<double> lastWordConfidences() const;

  // What the recogniser should be able to hear (phrases and names); taken at
  // the next start of the platform recogniser.
  void setVocabulary(const SpeechVocabulary& vocabulary);

 signals:
  void stateStream(tallora::AssistantSpeechState state);
  void textStream(const QString& text);
  void soundLevelStream(double level);

 private:
  QCoro::Task<bool> runInitialize();
  QCoro::Task<bool> nativeStart();
  QCoro::Task<> restartAfterPause();
  void scheduleRestart();

  void onResult(const SpeechRecognitionResult& result);
  void onStatus(const QString& status);
  void onError(const SpeechRecognitionError& error);
  void onSoundLevel(double value);

  QString fullText() const;
  void commitSegment();
  void publishIfNew(const QString& text);
  void resetLevel();

  void publishState(AssistantSpeechState state);
  void publishText(const QString& text);
  void publishLevel(double level);

  std::shared_ptr<SpeechRecognizer> recognizer_;
  Clock& clock_;
  bool available_ = false;
  bool initializing_ = false;
  bool turnOn_ = false;
  bool nativeStartRunning_ = false;
  bool restartPending_ = false;
  bool stopping_ = false;
  bool disposed_ = false;
  quint64 turn_ = 0;
  QString lastEmittedText_;
  QString committedText_;
  QString currentSegment_;
  bool segmentFinal_ = false;
  double segmentConfidence_ = 1.0;
  double turnConfidence_ = 1.0;
  QList<double> segmentWordConfidences_;
  QList<double> committedWordConfidences_;
  std::optional<QString> lastError_;
  SpeechListenOptions listenOptions_;
  quint64 resultCount_ = 0;
  double smoothedLevel_ = 0;
  double lowestLevel_ = std::numeric_limits<double>::infinity();
  double highestLevel_ = -std::numeric_limits<double>::infinity();
};

}  // namespace tallora
