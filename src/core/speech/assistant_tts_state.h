#pragma once

namespace tallora {

// What the speech output is doing. It never publishes `idle`.
enum class AssistantTtsState { idle, initializing, ready, speaking, paused, error };

}  // namespace tallora
