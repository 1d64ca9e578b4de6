#pragma once

#include "platform/speech/speech_recognizer.h"

#include <QStringList>

#include <coroutine>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tallora::testing {

// A recogniser the test speaks through: it answers what the test set up and
// delivers the results, pauses, errors and levels the test calls for.
class ScriptedSpeechRecognizer final : public SpeechRecognizer {
 public:
  // What `initialize` answers; a set failure is thrown instead.
  bool available = true;
  QString initializeFailure;
  // Whether a listen request makes it report that it listens.
  bool startsListening = true;
  // A listen request fails with this permanent error (no microphone) when set.
  QString listenFailure;
  // Keeps `initialize` waiting until `releaseInitialize`.
  bool holdInitialize = false;
  // Words delivered as the final result when stopped, with that confidence.
  QString finalWordsOnStop;
  double finalConfidenceOnStop = 1.0;

  int initializeCount = 0;
  int listenCount = 0;
  int stopCount = 0;
  int cancelCount = 0;
  SpeechListenOptions lastOptions;
  SpeechVocabulary vocabulary;
  // The vocabulary the last run was started with.
  SpeechVocabulary vocabularyAtListen;

  QCoro::Task<bool> initialize(ErrorHandler onError, StatusHandler onStatus) override {
    ++initializeCount;
    if (holdInitialize) {
      Hold hold{this};
      co_await hold;
    }
    if (!initializeFailure.isEmpty()) throw std::runtime_error(initializeFailure.toStdString());
    onError_ = std::move(onError);
    onStatus_ = std::move(onStatus);
    co_return available;
  }

  // Answers the initialisations `holdInitialize` kept waiting.
  void releaseInitialize() {
    holdInitialize = false;
    for (const auto waiter : std::exchange(held_, {})) waiter.resume();
  }

  QCoro::Task<> listen(ResultHandler onResult, SoundLevelHandler onSoundLevel, SpeechListenOptions options) override {
    ++listenCount;
    onResult_ = std::move(onResult);
    onSoundLevel_ = std::move(onSoundLevel);
    lastOptions = options;
    vocabularyAtListen = vocabulary;
    if (!listenFailure.isEmpty()) {
      fail(listenFailure, true);
      co_return;
    }
    if (startsListening) {
      listening_ = true;
      status(QStringLiteral("listening"));
    }
    co_return;
  }

  QCoro::Task<> stop() override {
    ++stopCount;
    if (!listening_) co_return;
    listening_ = false;
    if (!finalWordsOnStop.isEmpty()) hearFinal(finalWordsOnStop, finalConfidenceOnStop);
    status(QStringLiteral("notListening"));
    status(QStringLiteral("done"));
  }

  QCoro::Task<> cancel() override {
    ++cancelCount;
    listening_ = false;
    co_return;
  }

  bool isListening() const override { return listening_; }
  void setVocabulary(const SpeechVocabulary& words) override { vocabulary = words; }

  // The user says `words` (the whole hypothesis of the current run).
  void hear(const QString& words) {
    if (onResult_) onResult_(SpeechRecognitionResult{.recognizedWords = words});
  }
  // The recogniser settles on `words` for the run, as sure of them as `confidence`.
  void hearFinal(const QString& words, double confidence = 1.0) {
    if (onResult_) onResult_(SpeechRecognitionResult{.recognizedWords = words, .finalResult = true, .confidence = confidence});
  }
  // The user paused long enough for the platform to end the run by itself.
  void pause() {
    listening_ = false;
    status(QStringLiteral("notListening"));
    status(QStringLiteral("done"));
  }
  void fail(const QString& message, bool permanent) {
    if (!permanent) listening_ = false;
    if (onError_) onError_(SpeechRecognitionError{.message = message, .permanent = permanent});
  }
  void level(double value) {
    if (onSoundLevel_) onSoundLevel_(value);
  }
  void status(const QString& text) {
    if (onStatus_) onStatus_(text);
  }

 private:
  struct Hold {
    ScriptedSpeechRecognizer* recognizer;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) { recognizer->held_.push_back(waiter); }
    void await_resume() const noexcept {}
  };

  std::vector<std::coroutine_handle<>> held_;
  bool listening_ = false;
  ErrorHandler onError_;
  StatusHandler onStatus_;
  ResultHandler onResult_;
  SoundLevelHandler onSoundLevel_;
};

}  // namespace tallora::testing
