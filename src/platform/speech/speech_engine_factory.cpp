/*
 * Binds the abstract speech interfaces to their Pocketsphinx and Qt implementations, building a
 * new engine on each call.
 */
#include "platform/speech/speech_engine_factory.h"

#include "platform/speech/pocketsphinx_recognizer.h"
#include "platform/speech/qt_microphone.h"
#include "platform/speech/qt_text_to_speech_engine.h"

namespace tallora {

// The recogniser becomes the microphone's sole owner.
std::shared_ptr<SpeechRecognizer> createSpeechRecognizer() {
  return std::make_shared<PocketsphinxRecognizer>(std::make_unique<QtMicrophone>());
}

// "speechd" is Qt's Speech Dispatcher plugin, named here instead of Qt's default choice.
std::shared_ptr<TextToSpeechEngine> createTextToSpeechEngine() {
  return std::make_shared<QtTextToSpeechEngine>(QStringLiteral("speechd"));
}

}  // namespace tallora
