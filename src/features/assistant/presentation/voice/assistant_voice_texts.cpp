/*
 * Derives the voice view's wording and the controls' permissions from plain values, keeping no
 * state between calls. The caller works out the control flags first, because their `active` result
 * is an input to the texts.
 */
#include "features/assistant/presentation/voice/assistant_voice_texts.h"

namespace tallora {

using State = AssistantVoiceOrbState;
using namespace Qt::StringLiterals;

AssistantVoiceTexts AssistantVoiceTexts::of(State state, const QString& recognizedText,
                                            const QString& assistantMessage, bool active) {
  // Trimming comes before the emptiness tests, so a string of spaces counts as missing and
  // surrounding blanks never reach the screen.
  const QString heard = recognizedText.trimmed();
  const QString answer = assistantMessage.trimmed();
  // The first non-empty candidate wins, and the fallback is marked as a placeholder. In idle, a
  // blank answer with "Hola" heard shows "Hola" as real text; with both blank, the hint is shown
  // and isPlaceholder is true.
  const auto pick = [](const QString& first, const QString& second, const QString& fallback,
                       AssistantVoiceTexts& texts) {
    texts.isPlaceholder = first.isEmpty() && second.isEmpty();
    texts.conversation = !first.isEmpty() ? first : !second.isEmpty() ? second : fallback;
  };
  AssistantVoiceTexts texts;
  switch (state) {
    case State::idle:
      texts.status = u"Listo para conversar"_s;
      pick(answer, heard, u"Mantén presionado el micrófono y dime qué necesitas."_s, texts);
      // The button can be pressed or held while the state is still idle, so the instruction
      // already switches to the release wording then.
      texts.instruction = active ? u"Suelta para enviar"_s : u"Mantén presionado para hablar"_s;
      texts.buttonLabel = u"Mantén presionado para hablar"_s;
      texts.buttonIcon = AssistantVoiceIcon::microphone;
      break;
    case State::listening:
      texts.status = u"Escuchando"_s;
      // The answer is left out while listening and processing, so an earlier reply isn't shown as
      // if it were the words just heard.
      pick(heard, {}, u"Te escucho..."_s, texts);
      texts.instruction = u"Suelta para enviar"_s;
      texts.buttonLabel = u"Grabando. Suelta para enviar"_s;
      texts.buttonIcon = AssistantVoiceIcon::microphone;
      break;
    case State::processing:
      texts.status = u"Procesando"_s;
      pick(heard, {}, u"Entendiendo tu solicitud..."_s, texts);
      texts.instruction = u"Procesando tu solicitud..."_s;
      texts.buttonLabel = u"Procesando"_s;
      texts.buttonIcon = AssistantVoiceIcon::loadingRays;
      break;
    case State::speaking:
      texts.status = u"Respondiendo"_s;
      // The heard words are no substitute here: without an answer, the speaking state shows its
      // placeholder.
      pick(answer, {}, u"Preparando respuesta..."_s, texts);
      texts.instruction = u"Tallora está respondiendo"_s;
      texts.buttonLabel = u"Tallora está respondiendo"_s;
      texts.buttonIcon = AssistantVoiceIcon::speaker;
      break;
  }
  return texts;
}

// `active` doesn't depend on `enabled`, so a press under way still counts when input is refused.
// For example, processing with `pressed` true gives active true but both permissions false.
AssistantVoiceControlFlags AssistantVoiceControlFlags::of(State state, bool enabled, bool pressed, bool held) {
  return AssistantVoiceControlFlags{
      .active = pressed || held || state == State::listening,
      // While it speaks, a press stops the voice and listens.
      .canUseMicrophone = enabled && state != State::processing,
      .canReturnToChat = enabled && state != State::processing,
  };
}

}  // namespace tallora
