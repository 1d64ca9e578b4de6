#pragma once

namespace tallora {

// What the speech recognition service is doing. It never publishes `idle`.
enum class AssistantSpeechState { idle, initializing, ready, listening, processing, unavailable, error };

}  // namespace tallora
