#pragma once

#include "core/speech/assistant_tts_state.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace tallora {

// What the assistant needs of the speech output: speak an answer, stop, and
// the output's state. The app's speech-output service stands behind it; tests
// use a fake speaker.
class AssistantSpeechOutput : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  virtual QCoro::Task<bool> initialize() = 0;
  // Whether the text was accepted; its end shows on the state.
  virtual QCoro::Task<bool> speak(QString text) = 0;
  virtual QCoro::Task<> stop() = 0;
  virtual bool isSpeaking() const = 0;
  virtual std::optional<QString> lastError() const = 0;

 signals:
  void stateChanged(tallora::AssistantTtsState state);
};

}  // namespace tallora
