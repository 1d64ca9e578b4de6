#pragma once

#include "core/speech/assistant_speech_state.h"
#include "platform/speech/speech_recognizer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace tallora {

// What the assistant needs of the speech recogniser: push-to-talk turns, the
// recogniser's state and its partial text. The app's speech service stands
// behind it; tests script it.
class AssistantSpeechInput : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Whether recognition can be used.
  virtual QCoro::Task<bool> initialize() = 0;
  // Whether the turn started.
  virtual QCoro::Task<bool> startListening() = 0;
  // The turn's whole text, or none when nothing was heard.
  virtual QCoro::Task<std::optional<QString>> stopListening() = 0;
  virtual QCoro::Task<> cancelListening() = 0;
  // The caller has dealt with the text.
  virtual void completeProcessing() = 0;
  virtual bool isListening() const = 0;
  virtual std::optional<QString> lastError() const = 0;
  // How sure the recogniser was of the last turn's text, 0..1.
  virtual double lastConfidence() const { return 1.0; }
  // What the recogniser can hear from the next turn on: the process has one
  // recogniser, and the point of sale sets its own.
  virtual void setVocabulary(const SpeechVocabulary& vocabulary) = 0;

 signals:
  void stateChanged(tallora::AssistantSpeechState state);
  void textChanged(const QString& text);
};

}  // namespace tallora
