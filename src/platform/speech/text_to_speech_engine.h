#pragma once

#include <QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>

namespace tallora {

// The events an engine reports about the utterance it speaks, on the UI loop.
struct TextToSpeechHandlers {
  std::function<void()> onStart;
  std::function<void()> onCompletion;
  std::function<void()> onPause;
  std::function<void()> onContinue;
  std::function<void()> onCancel;
  std::function<void(const QString& message)> onError;
};

// The platform's text-to-speech engine: one instance per process. Failures
// are thrown; answers keep the engine's own shape (a bool, an integer, a list).
class TextToSpeechEngine {
 public:
  virtual ~TextToSpeechEngine() = default;

  virtual void setHandlers(TextToSpeechHandlers handlers) = 0;
  // Whether `speak` returns only once the utterance has been spoken.
  virtual QCoro::Task<> awaitSpeakCompletion(bool wait) = 0;
  virtual QCoro::Task<QVariant> isLanguageAvailable(QString language) = 0;
  virtual QCoro::Task<> setLanguage(QString language) = 0;
  // The engine's language names, as a list of texts.
  virtual QCoro::Task<QVariant> languages() = 0;
  // 0..1, 0.5 is the engine's normal speed.
  virtual QCoro::Task<> setSpeechRate(double rate) = 0;
  // 0..1.
  virtual QCoro::Task<> setVolume(double volume) = 0;
  // 0.5..2, 1 is the voice's own pitch.
  virtual QCoro::Task<> setPitch(double pitch) = 0;
  virtual QCoro::Task<> setQueueMode(int mode) = 0;
  // The engine's answer; a negative integer means it refused the text.
  virtual QCoro::Task<QVariant> speak(QString text) = 0;
  virtual QCoro::Task<> stop() = 0;
};

}  // namespace tallora
