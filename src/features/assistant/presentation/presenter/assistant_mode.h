#pragma once

namespace tallora {

// What the assistant's window shows: the typed chat or the spoken conversation.
enum class AssistantMode { chat, voice };

}  // namespace tallora
