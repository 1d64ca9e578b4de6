#pragma once

#include "features/assistant/presentation/state/assistant_state.h"

#include <QString>

namespace tallora {

// What the assistant's screens read off its state: the header's status line
// and which controls take input while it initialises, listens, processes or
// speaks. One home for the rules so the header, the chat, the voice mode and
// the entry button agree.
class AssistantActivity {
 public:
  // Initialising, listening, processing or speaking.
  static bool isBusy(const AssistantState& state);
  // Listening, processing or speaking.
  static bool isActive(const AssistantState& state);
  static bool requiresInput(const AssistantState& state);

  static QString headerStatus(const AssistantState& state);

  static bool canResetConversation(const AssistantState& state) { return !isBusy(state); }
  static bool canSwitchMode(const AssistantState& state) { return !state.isProcessing; }
  // Typing goes on while the answer is spoken: sending stops the voice.
  // Open while the speech services get ready: typing needs neither.
  static bool composerEnabled(const AssistantState& state) { return !state.isListening && !state.isProcessing; }
  static bool pushToTalkEnabled(const AssistantState& state);
  static bool canReturnToChat(const AssistantState& state);
  // Whether a push-to-talk press may ask the notifier to listen.
  static bool canStartListening(const AssistantState& state);

  static QString inputHint(const AssistantState& state);
};

}  // namespace tallora
