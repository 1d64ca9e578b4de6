/*
 * Derives status texts and control rules from an AssistantState without keeping anything itself.
 * The flags are not exclusive, so where several are set the order of the checks decides.
 */
#include "features/assistant/presentation/state/assistant_activity.h"

namespace tallora {

using namespace Qt::StringLiterals;

bool AssistantActivity::isBusy(const AssistantState& state) {
  return state.isInitializing || isActive(state);
}

bool AssistantActivity::isActive(const AssistantState& state) {
  return state.isListening || state.isProcessing || state.isSpeaking;
}

// False when there is no result yet.
bool AssistantActivity::requiresInput(const AssistantState& state) {
  return state.result && state.result->requiresInput;
}

// The first match wins, so activity hides an older error: with isListening and an error both set,
// the line reads "Escuchando". An error in turn hides a pending question.
QString AssistantActivity::headerStatus(const AssistantState& state) {
  if (state.isInitializing) return u"Preparando..."_s;
  if (state.isListening) return u"Escuchando"_s;
  if (state.isProcessing) return u"Procesando..."_s;
  if (state.isSpeaking) return u"Respondiendo..."_s;
  if (state.hasError()) return u"Se produjo un problema"_s;
  if (requiresInput(state)) return u"Esperando tu respuesta"_s;
  if (state.isInitialized) return u"Listo"_s;
  return u"Asistente"_s;
}

// A press while the answer is spoken stops the voice and listens.
bool AssistantActivity::pushToTalkEnabled(const AssistantState& state) {
  return !state.isInitializing && !state.isProcessing;
}

// Speaking or listening does not block the way back; initialising and processing do.
bool AssistantActivity::canReturnToChat(const AssistantState& state) {
  return !state.isInitializing && !state.isProcessing;
}

bool AssistantActivity::canStartListening(const AssistantState& state) {
  // Comes first so that a press during listening is accepted whatever the other flags say, even if
  // speechAvailable has turned false.
  if (state.isListening) return true;
  return state.isInitialized && state.speechAvailable && !state.isInitializing && !state.isProcessing;
}

QString AssistantActivity::inputHint(const AssistantState& state) {
  return requiresInput(state) ? u"Escribe tu respuesta..."_s : u"Escribe un mensaje..."_s;
}

}  // namespace tallora
