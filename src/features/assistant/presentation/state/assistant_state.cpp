/*
 * Produces a new state from an old one plus a patch, leaving the old one untouched. Fields absent
 * from the patch keep their value.
 */
#include "features/assistant/presentation/state/assistant_state.h"

namespace tallora {

AssistantState AssistantState::copyWith(const Patch& patch) const {
  AssistantState next = *this;
  // Tests whether a value was given, not whether it is true: a patch holding false writes false.
  if (patch.isInitialized) next.isInitialized = *patch.isInitialized;
  if (patch.isInitializing) next.isInitializing = *patch.isInitializing;
  if (patch.isOpen) next.isOpen = *patch.isOpen;
  if (patch.speechAvailable) next.speechAvailable = *patch.speechAvailable;
  if (patch.ttsAvailable) next.ttsAvailable = *patch.ttsAvailable;
  if (patch.isListening) next.isListening = *patch.isListening;
  if (patch.isSpeaking) next.isSpeaking = *patch.isSpeaking;
  if (patch.isProcessing) next.isProcessing = *patch.isProcessing;
  if (patch.recognizedText) next.recognizedText = *patch.recognizedText;
  if (patch.assistantMessage) next.assistantMessage = *patch.assistantMessage;
  if (patch.messages) next.messages = *patch.messages;
  // An empty optional here means "keep", so a patch cannot erase the result or error this way; the
  // clear flags exist for that.
  if (patch.result) next.result = patch.result;
  if (patch.error) next.error = patch.error;
  // Has to follow the assignments above, or a value in the same patch would undo the clearing.
  if (patch.clearResult) next.result.reset();
  if (patch.clearError) next.error.reset();
  return next;
}

}  // namespace tallora
