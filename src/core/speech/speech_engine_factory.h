#pragma once

#include "platform/speech/speech_recognizer.h"
#include "platform/speech/text_to_speech_engine.h"

#include <memory>

namespace tallora {

// The system's speech engines, made by the speech module (each system's own
// engines in a library of their own) at their first real use. When it cannot
// be loaded they are stand-ins that fail with the reason, in Spanish.
std::shared_ptr<SpeechRecognizer> createSpeechRecognizer();
std::shared_ptr<TextToSpeechEngine> createTextToSpeechEngine();

}  // namespace tallora
