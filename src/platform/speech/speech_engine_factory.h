#pragma once

#include "platform/speech/speech_recognizer.h"
#include "platform/speech/text_to_speech_engine.h"

#include <memory>

namespace tallora {

// The system's speech engines. Each system's build compiles its own
// definitions: speech_engine_factory.cpp here, windows/ on Windows.
std::shared_ptr<SpeechRecognizer> createSpeechRecognizer();
std::shared_ptr<TextToSpeechEngine> createTextToSpeechEngine();

}  // namespace tallora
