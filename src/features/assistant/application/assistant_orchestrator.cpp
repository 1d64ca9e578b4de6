/*
 * Answers each text or command with one result, either as a new request or as the next step of the
 * conversation under way. While `conversation_` is set, texts go to `continueConversation`;
 * otherwise the intent resolver makes a command of the text and the router picks its destination.
 * The customer flow's results pass through `adopt`, which stores the new draft and step, or closes
 * the conversation, and picks the kind of answer. Between two answers the draft is kept here and
 * handed to the flow again.
 */
#include "features/assistant/application/assistant_orchestrator.h"

#include "core/logging/debug_console.h"
#include "features/assistant/application/assistant_intent_resolver.h"
#include "features/assistant/application/assistant_router.h"
#include "features/customer/application/voice/customer_voice_value_normalizer.h"

namespace tallora {

namespace {

using namespace Qt::StringLiterals;

// Lower case and without accents, the form `isCancellationPhrase` brings a text to; an entry with
// an accent would never match.
const QStringList kCancellationPhrases{u"cancelar"_s, u"cancela"_s,  u"cancelalo"_s, u"cancelala"_s,
                                       u"salir"_s,    u"detener"_s,  u"deten"_s,     u"terminar"_s,
                                       u"termina"_s,  u"olvidalo"_s, u"olvidala"_s};

// Matches only when the whole text is a cancellation: "¡Cancélalo!" is lowered, loses its accent
// and its marks, and matches as "cancelalo", while "cancelar el correo" does not match. Spaces are
// normalised last, since removing a mark can leave one at the end ("salir !").
bool isCancellationPhrase(const QString& text) {
  static const QHash<QChar, QChar> plain{{u'á', u'a'}, {u'é', u'e'}, {u'í', u'i'},
                                         {u'ó', u'o'}, {u'ú', u'u'}, {u'ü', u'u'}};
  QString normalized = text.trimmed().toLower();
  for (QChar& c : normalized) c = plain.value(c, c);
  for (const QChar c : u"¿?¡!.,;:"_s) normalized.remove(c);
  return kCancellationPhrases.contains(CustomerVoiceValueNormalizer::normalizeSpaces(normalized));
}

AssistantData resultData(const CustomerVoiceFlowResult& result) {
  AssistantData data;
  data.set(u"step"_s, customer_creation_step::name(result.step));
  data.set(u"shouldCreateCustomer"_s, result.shouldCreateCustomer);
  const CustomerCreationDraft& draft = result.draft;
  for (const auto& [key, value] : {std::pair{u"typeId"_s, draft.typeId}, std::pair{u"identification"_s, draft.identification},
                                   std::pair{u"name"_s, draft.name}, std::pair{u"address"_s, draft.address},
                                   std::pair{u"email"_s, draft.email}, std::pair{u"phone"_s, draft.phone}}) {
    // Fields still without a value are left out, so a missing key tells the caller that the field
    // has not been gathered.
    if (CustomerCreationDraft::hasValue(value)) data.set(key, value->trimmed());
  }
  if (result.sriLookup) data.set(u"sriLookup"_s, *result.sriLookup);
  return data;
}

// What the log may say about a request: its intent and the names of the
// values it carried, never the spoken text or the values themselves.
void logCommand(const QString& text, const AssistantCommand& command) {
  const QString rule(40, u'=');
  debugLog(rule);
  debugLog(u"[ASSISTANT] Texto: (%1 caracteres)"_s.arg(text.size()));
  debugLog(u"[ASSISTANT] Command: "_s + command.toLogString());
  debugLog(u"[ASSISTANT] Module: "_s + assistant_module::toString(command.module()));
  debugLog(u"[ASSISTANT] Action: "_s + assistant_action::toString(command.action()));
  debugLog(u"[ASSISTANT] Recognized: "_s + (command.isRecognized() ? u"true"_s : u"false"_s));
  debugLog(u"[ASSISTANT] Parameters: ["_s + command.parameterKeys().join(u", "_s) + u"]"_s);
  debugLog(rule);
}

}  // namespace

// The three lists may share phrases; `AssistantVocabulary::build` removes the duplicates.
QStringList AssistantOrchestrator::spokenPhrases() {
  return AssistantIntentResolver::spokenPhrases() + kCancellationPhrases + CustomerVoiceFlow::spokenPhrases();
}

QCoro::Task<AssistantResult> AssistantOrchestrator::processText(QString text) {
  const QString trimmed = text.trimmed();
  // Checked before the conversation, so a blank text leaves its draft and step as they were.
  if (trimmed.isEmpty()) {
    co_return AssistantResult::unknown(u"No pude escuchar ninguna instrucción. Inténtalo nuevamente."_s);
  }
  // An open conversation takes the text before any intent is resolved: a new request said now is
  // treated as an answer. This path skips `logCommand`.
  if (conversation_) {
    AssistantResult answer = co_await continueConversation(trimmed);
    co_return answer;
  }
  AssistantCommand command = AssistantIntentResolver::resolve(trimmed);
  logCommand(trimmed, command);
  AssistantResult answer = co_await processCommand(std::move(command));
  co_return answer;
}

QCoro::Task<AssistantResult> AssistantOrchestrator::processCommand(AssistantCommand command) {
  const QString raw = command.normalizedRawText();
  // Here the command's text counts and its module and action are ignored. A command without text
  // is carried out even during a conversation, and a customer creation then replaces the draft
  // under way.
  if (conversation_ && !raw.isEmpty()) {
    AssistantResult answer = co_await continueConversation(raw);
    co_return answer;
  }
  if (!command.isRecognized()) {
    co_return AssistantResult::unknown(
        u"No pude identificar completamente lo que deseas hacer. Por ejemplo, puedes decir crear un cliente."_s);
  }
  const AssistantRouteResolution resolution = AssistantRouter::resolve(command);
  if (resolution.isUnavailable()) co_return resolution.toUnsupportedResult();
  switch (resolution.destination) {
    case AssistantRouteDestination::customerCreation: {
      AssistantResult answer = co_await startCustomerCreation(std::move(command));
      co_return answer;
    }
    // The router accepts this destination, but the answer is a failure and `conversation_` is left
    // as it was.
    case AssistantRouteDestination::invoiceCreation:
      co_return AssistantResult::failure(u"INVOICE_CREATION_FLOW_NOT_CONNECTED"_s,
                                         u"El flujo de creación de facturas está siendo inicializado."_s, false,
                                         AssistantModule::invoice, AssistantAction::create);
    case AssistantRouteDestination::unknown: break;
  }
  co_return AssistantResult::failure(u"ASSISTANT_DESTINATION_UNKNOWN"_s,
                                     u"No pude determinar cómo ejecutar la operación solicitada."_s, false,
                                     command.module(), command.action());
}

QCoro::Task<AssistantResult> AssistantOrchestrator::continueConversation(QString text) {
  // Comes before the flow, which would otherwise get "salir" as the answer to its step, such as a
  // name.
  if (isCancellationPhrase(text)) co_return cancelConversation();
  // A copy, so that the draft and step stay valid across the `co_await` even if `conversation_` is
  // reset meanwhile.
  const AssistantConversation conversation = *conversation_;
  switch (conversation.destination) {
    case AssistantRouteDestination::customerCreation: {
      const std::shared_ptr<CustomerVoiceFlow> flow = flow_;
      // The request said again with its values (after a misheard word, as
      // "con celular" for "con cédula") restates them for the draft under way.
      const AssistantCommand again = AssistantIntentResolver::resolve(text);
      const CustomerVoiceFlow::Parameters values = customerValues(again);
      // All three conditions are needed: a repeated request without values goes on as a plain
      // answer to the current step.
      if (again.module() == AssistantModule::customer && again.action() == AssistantAction::create && !values.isEmpty()) {
        CustomerVoiceFlowResult restated = co_await flow->processParameters(conversation.draft, values);
        co_return adopt(restated);
      }
      CustomerVoiceFlowResult result = co_await flow->process(conversation.draft, conversation.customerStep, text);
      co_return adopt(result);
    }
    case AssistantRouteDestination::invoiceCreation:
      co_return AssistantResult::failure(u"INVOICE_CONVERSATION_NOT_CONNECTED"_s,
                                         u"No existe todavía una conversación de facturación conectada al asistente."_s,
                                         false, AssistantModule::invoice, AssistantAction::create);
    case AssistantRouteDestination::unknown: break;
  }
  // Without the reset, every later text but a cancellation would end in this same failure.
  conversation_.reset();
  co_return AssistantResult::failure(u"ASSISTANT_CONVERSATION_DESTINATION_UNKNOWN"_s,
                                     u"La conversación actual ya no puede continuar."_s, false);
}

QCoro::Task<AssistantResult> AssistantOrchestrator::startCustomerCreation(AssistantCommand command) {
  const std::shared_ptr<CustomerVoiceFlow> flow = flow_;
  CustomerVoiceFlowResult result = flow->start();
  // Set before the values are applied: if `processParameters` throws, the conversation is already
  // open at its first step and the next text continues it.
  conversation_ = AssistantConversation::customerCreation(result.draft, result.step);
  CustomerVoiceFlow::Parameters values = customerValues(command);
  if (!values.isEmpty()) {
    CustomerVoiceFlowResult applied = co_await flow->processParameters(result.draft, std::move(values));
    result = std::move(applied);
  }
  co_return adopt(result);
}

// The order is fixed here, not by the sentence: a command carrying phone and then name gives name
// and then phone. Blank values are dropped, as the command's getters return none for them.
CustomerVoiceFlow::Parameters AssistantOrchestrator::customerValues(const AssistantCommand& command) {
  CustomerVoiceFlow::Parameters values;
  const std::pair<QString, std::optional<QString>> given[] = {
      {u"typeId"_s, command.identificationType()}, {u"identification"_s, command.identification()},
      {u"name"_s, command.name()},                 {u"address"_s, command.address()},
      {u"email"_s, command.email()},               {u"phone"_s, command.phone()}};
  for (const auto& [key, value] : given) {
    if (value) values.append({key, *value});
  }
  return values;
}

// Updates the conversation first and then chooses the answer. A finished step outranks `hasError`,
// so an error is reported only while the conversation stays open, with the draft and step the flow
// returned.
AssistantResult AssistantOrchestrator::adopt(const CustomerVoiceFlowResult& result) {
  if (result.step == CustomerCreationStep::completed || result.step == CustomerCreationStep::cancelled) {
    conversation_.reset();
  } else {
    conversation_ = AssistantConversation::customerCreation(result.draft, result.step);
  }
  if (result.step == CustomerCreationStep::cancelled) {
    return AssistantResult::cancelled(result.prompt, AssistantModule::customer, AssistantAction::create);
  }
  // The conversation is closed by now, so the gathered customer reaches the caller only through
  // this data.
  if (result.step == CustomerCreationStep::completed) return AssistantResult::completed(resultData(result), result.prompt);
  if (result.hasError) {
    return AssistantResult::failure(result.error.value_or(QString()), result.prompt, true, AssistantModule::customer,
                                    AssistantAction::create, resultData(result));
  }
  return AssistantResult::waitingInput(resultData(result), result.prompt);
}

AssistantResult AssistantOrchestrator::cancelConversation() {
  // Read before the reset, which would make both cases look alike. The customer module can be
  // named outright because only customer creation opens a conversation.
  const bool hadConversation = conversation_.has_value();
  conversation_.reset();
  if (hadConversation) {
    return AssistantResult::cancelled(u"Operación cancelada."_s, AssistantModule::customer, AssistantAction::create);
  }
  return AssistantResult::cancelled(u"No había ninguna operación activa."_s);
}

}  // namespace tallora
