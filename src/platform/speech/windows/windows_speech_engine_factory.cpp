/*
 * Binds the common speech factory functions to the SAPI classes; each call makes a new, separate
 * object.
 */
#include "platform/speech/speech_engine_factory.h"

#include "platform/speech/windows/sapi_speech_recognizer.h"
#include "platform/speech/windows/sapi_text_to_speech_engine.h"

namespace tallora {

std::shared_ptr<SpeechRecognizer> createSpeechRecognizer() { return std::make_shared<SapiSpeechRecognizer>(); }

std::shared_ptr<TextToSpeechEngine> createTextToSpeechEngine() { return std::make_shared<SapiTextToSpeechEngine>(); }

}  // namespace tallora
