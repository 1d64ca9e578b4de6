/*
 * Answers speech calls from fields the test sets beforehand and notes settings and sentences in
 * public ones. QCoro tasks start at once, so a note is there when the call returns, awaited or
 * not. A held speak parks its coroutine handle in held_, and releaseHeld resumes the parked ones
 * in the order they were spoken.
 */
#pragma once

#include "platform/speech/text_to_speech_engine.h"

#include <QHash>
#include <QStringList>

#include <coroutine>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tallora::testing {

// A speaker that records what it was told. Languages answer from
// `availability` (missing ones fail the question); `heldSpeaking` keeps every
// speak request unanswered until `releaseHeld`, which a test must call before
// it ends so no request is left suspended.
class FakeTextToSpeechEngine final : public TextToSpeechEngine {
 public:
  QHash<QString, QVariant> availability;
  QVariant languageList;
  QVariant speakAnswer = 1;
  bool heldSpeaking = false;
  QString failSetting;  // "rate" makes setSpeechRate throw

  QString language;
  // -1 stands until the matching setter is first called.
  double rate = -1, volume = -1, pitch = -1;
  int queueMode = -1;
  QStringList spoken;
  int stopCount = 0;
  // Kept for the test to call; the engine itself never fires them.
  TextToSpeechHandlers handlers;

  void setHandlers(TextToSpeechHandlers installed) override { handlers = std::move(installed); }
  QCoro::Task<> awaitSpeakCompletion(bool) override { co_return; }
  QCoro::Task<QVariant> isLanguageAvailable(QString name) override {
    if (!availability.contains(name)) throw std::runtime_error("unknown language");
    co_return availability.value(name);
  }
  QCoro::Task<> setLanguage(QString name) override {
    language = name;
    co_return;
  }
  QCoro::Task<QVariant> languages() override { co_return languageList; }
  QCoro::Task<> setSpeechRate(double value) override {
    // Thrown before the store, so rate keeps its earlier value; the exception surfaces where the
    // task is awaited.
    if (failSetting == QLatin1String("rate")) throw std::runtime_error("rate refused");
    rate = value;
    co_return;
  }
  QCoro::Task<> setVolume(double value) override {
    volume = value;
    co_return;
  }
  QCoro::Task<> setPitch(double value) override {
    pitch = value;
    co_return;
  }
  QCoro::Task<> setQueueMode(int mode) override {
    queueMode = mode;
    co_return;
  }
  QCoro::Task<QVariant> speak(QString text) override {
    spoken << text;
    if (heldSpeaking) {
      Hold hold{this};
      co_await hold;
    }
    // Read after the hold, so an answer changed while the request waits is the one it gets.
    co_return speakAnswer;
  }
  QCoro::Task<> stop() override {
    ++stopCount;
    co_return;
  }

  void releaseHeld() {
    heldSpeaking = false;
    // held_ is emptied first: a resumed caller may hold a new request, which would otherwise grow
    // the vector being walked.
    for (const auto waiter : std::exchange(held_, {})) waiter.resume();
  }

 private:
  struct Hold {
    FakeTextToSpeechEngine* engine;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) { engine->held_.push_back(waiter); }
    void await_resume() const noexcept {}
  };
  std::vector<std::coroutine_handle<>> held_;
};

}  // namespace tallora::testing
