// The speech module on Linux: pocketsphinx over Qt Multimedia's microphone,
// and Qt's text to speech through speech-dispatcher.
#include "platform/speech/pocketsphinx_recognizer.h"
#include "platform/speech/qt_microphone.h"
#include "platform/speech/qt_text_to_speech_engine.h"

#include <QtGlobal>

extern "C" Q_DECL_EXPORT tallora::SpeechRecognizer* tallora_make_speech_recognizer() {
  return new tallora::PocketsphinxRecognizer(std::make_unique<tallora::QtMicrophone>());
}

extern "C" Q_DECL_EXPORT tallora::TextToSpeechEngine* tallora_make_text_to_speech() {
  return new tallora::QtTextToSpeechEngine(QStringLiteral("speechd"));
}
