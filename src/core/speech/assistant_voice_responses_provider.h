#pragma once

#include "core/providers/provider.h"
#include "core/speech/assistant_voice_responses.h"

#include <memory>

namespace tallora {

// The voice-response preference, read once and kept for the container's life.
extern const Provider<std::shared_ptr<AssistantVoiceResponses>> assistantVoiceResponsesProvider;

}  // namespace tallora
