#pragma once

#include "platform/speech/speech_recognizer.h"
#include "platform/speech/windows/com_apartment.h"

#include <QString>

// SAPI's header needs Windows' basic types first.
#include <windows.h>

#include <sapi.h>
#include <wrl/client.h>

#include <memory>

class QWinEventNotifier;

namespace tallora {

// Speech recognition on Windows: the system's in-process SAPI recogniser for
// Spanish (Ecuador's first, then Mexico's, Spain's, any Spanish), listening to
// the default microphone. It hears a grammar made at run time of the caller's
// phrases, names, sentences' words and the Spanish number words, in any
// sequence; dictation when there is no vocabulary. Hypotheses are partial
// results; a recognition is the final one and ends the run.
// SAPI signals its queued events through a Win32 event that Qt's own loop
// watches (QWinEventNotifier): everything runs on the UI thread, without a
// window or a callback thread of our own.
class SapiSpeechRecognizer final : public SpeechRecognizer {
 public:
  SapiSpeechRecognizer();
  ~SapiSpeechRecognizer() override;

  QCoro::Task<bool> initialize(ErrorHandler onError, StatusHandler onStatus) override;
  QCoro::Task<> listen(ResultHandler onResult, SoundLevelHandler onSoundLevel, SpeechListenOptions options) override;
  QCoro::Task<> stop() override;
  QCoro::Task<> cancel() override;
  bool isListening() const override { return listening_; }
  void setVocabulary(const SpeechVocabulary& vocabulary) override;

 private:
  // Creates the recogniser and its context once; false without a Spanish one.
  bool prepare();
  // Makes the grammar of the current vocabulary, when it changed.
  bool prepareGrammar();
  void setRulesActive(bool active);
  void onEvents();
  // Ends the run: `words` (if any) is delivered as the final result.
  void endRun(const QString& words, bool purge);
  void reportError(const QString& message, bool permanent);

  ComApartment apartment_;
  Microsoft::WRL::ComPtr<ISpRecognizer> recognizer_;
  Microsoft::WRL::ComPtr<ISpRecoContext> context_;
  Microsoft::WRL::ComPtr<ISpRecoGrammar> grammar_;
  bool dictation_ = false;
  SpeechVocabulary vocabulary_;
  bool vocabularyChanged_ = true;
  ErrorHandler onError_;
  StatusHandler onStatus_;
  ResultHandler onResult_;
  SoundLevelHandler onSoundLevel_;
  bool listening_ = false;
  // The run's latest hypothesis: what `stop` delivers before a recognition.
  QString heard_;
  // Declared last: it stops watching before the COM objects go.
  std::unique_ptr<QWinEventNotifier> notifier_;
};

}  // namespace tallora
