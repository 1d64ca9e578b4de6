#pragma once

namespace tallora {

struct AssistantState;

// What a voice conversation is doing, as the orb and the wave show it.
enum class AssistantVoiceOrbState { idle, listening, processing, speaking };

// Listening wins over processing, processing over speaking.
AssistantVoiceOrbState assistantVoiceOrbStateOf(const AssistantState& state);

}  // namespace tallora
