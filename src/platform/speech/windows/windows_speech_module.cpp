// The speech module on Windows: the system's SAPI over COM.
#include "platform/speech/windows/sapi_speech_recognizer.h"
#include "platform/speech/windows/sapi_text_to_speech_engine.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT tallora::SpeechRecognizer* tallora_make_speech_recognizer() {
  return new tallora::SapiSpeechRecognizer();
}

extern "C" Q_DECL_EXPORT tallora::TextToSpeechEngine* tallora_make_text_to_speech() {
  return new tallora::SapiTextToSpeechEngine();
}
