#pragma once

#include "platform/speech/text_to_speech_engine.h"

#include <QLocale>
#include <QObject>
#include <QPointer>

class QTextToSpeech;
class QVoice;

namespace tallora {

// Speech output through Qt's text to speech (speech-dispatcher with espeak-ng
// voices on Linux). The service's language names meet the engine's locales:
// "es-ES" is Spain's voice; "es-EC" and "es-US" are the exact locale when the
// engine has it, else Latin American Spanish ("es_419"), the closest voice
// espeak-ng offers. Rate and pitch arrive on a 0..1 / 0.5..2 scale (normal
// 0.5 / 1) and are moved to Qt's -1..1 (normal 0).
class QtTextToSpeechEngine final : public QObject, public TextToSpeechEngine {
  Q_OBJECT

 public:
  // `engineName` picks Qt's plugin ("speechd" here); empty takes Qt's default.
  explicit QtTextToSpeechEngine(const QString& engineName, QObject* parent = nullptr);
  ~QtTextToSpeechEngine() override;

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

  // The voice the next utterance is spoken with (the language's own once set).
  QVoice voice();

  // The engine's locale for a service language name, or none.
  static std::optional<QLocale> localeFor(const QString& language, const QList<QLocale>& offered);

 private:
  QTextToSpeech& engine();
  // The engine, or an error when it cannot speak.
  QTextToSpeech& ensureWorking();
  void onStateChanged(int state);

  const QString engineName_;
  QPointer<QTextToSpeech> speech_;
  TextToSpeechHandlers handlers_;
  int lastState_ = 0;
  bool stopRequested_ = false;
};

}  // namespace tallora
