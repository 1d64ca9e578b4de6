#pragma once

#include "core/providers/provider.h"
#include "core/speech/assistant_speech_service.h"
#include "core/speech/assistant_tts_service.h"
#include "core/speech/sound_level_notifier.h"
#include "platform/speech/speech_recognizer.h"
#include "platform/speech/text_to_speech_engine.h"

#include <memory>

namespace tallora {

// The platform's recogniser and speaker, one per container; tests override
// them with scripted ones.
extern const Provider<std::shared_ptr<SpeechRecognizer>> speechRecognizerProvider;
extern const Provider<std::shared_ptr<TextToSpeechEngine>> textToSpeechEngineProvider;

// The one speech recogniser, disposed with the container.
extern const Provider<std::shared_ptr<AssistantSpeechService>> assistantSpeechServiceProvider;
// Its microphone level in 0..1 (NaN and infinities read 0), while someone watches.
extern const Provider<std::shared_ptr<SoundLevelNotifier>> soundLevelProvider;
// The one speech output, disposed with the container.
extern const Provider<std::shared_ptr<AssistantTtsService>> assistantTtsServiceProvider;

}  // namespace tallora
