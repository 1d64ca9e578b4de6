#pragma once

namespace tallora {

// What a voice conversation is doing, as the orb and the wave show it.
enum class AssistantVoiceOrbState { idle, listening, processing, speaking };

}  // namespace tallora
