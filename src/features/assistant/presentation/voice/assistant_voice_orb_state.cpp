/*
 * Reduces the assistant's activity flags to a single orb state by testing them in order; idle is
 * the result when none of them is set.
 */
#include "features/assistant/presentation/voice/assistant_voice_orb_state.h"

#include "features/assistant/presentation/state/assistant_state.h"

namespace tallora {

AssistantVoiceOrbState assistantVoiceOrbStateOf(const AssistantState& state) {
  if (state.isListening) return AssistantVoiceOrbState::listening;
  if (state.isProcessing) return AssistantVoiceOrbState::processing;
  if (state.isSpeaking) return AssistantVoiceOrbState::speaking;
  return AssistantVoiceOrbState::idle;
}

}  // namespace tallora
