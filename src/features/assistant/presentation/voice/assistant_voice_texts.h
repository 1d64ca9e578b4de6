#pragma once

#include "features/assistant/presentation/voice/assistant_voice_icons.h"
#include "presentation/widgets/voice/assistant_voice_orb_state.h"

#include <QString>

namespace tallora {

// What the voice view says in one state: the status line, the words heard or
// the answer (or a placeholder when they are missing), the instruction under
// the orb, and the push-to-talk button's accessibility label and icon.
struct AssistantVoiceTexts {
  QString status;
  QString conversation;
  // The conversation text is the state's own fallback.
  bool isPlaceholder = false;
  QString instruction;
  QString buttonLabel;
  AssistantVoiceIcon buttonIcon = AssistantVoiceIcon::microphone;

  // `active`: the button is pressed or held, or the assistant listens. The
  // texts count as missing when blank.
  static AssistantVoiceTexts of(AssistantVoiceOrbState state, const QString& recognizedText,
                                const QString& assistantMessage, bool active);

  bool operator==(const AssistantVoiceTexts&) const = default;
};

// Which of the voice controls take input.
struct AssistantVoiceControlFlags {
  // Pressed, held or listening: the button shrinks and says "Suelta para enviar".
  bool active = false;
  bool canUseMicrophone = false;
  bool canReturnToChat = false;

  static AssistantVoiceControlFlags of(AssistantVoiceOrbState state, bool enabled, bool pressed, bool held);

  bool operator==(const AssistantVoiceControlFlags&) const = default;
};

}  // namespace tallora
