/*
 * Chooses a destination from a command's module and action alone, or refuses with a message for
 * the user. The command's text and values play no part.
 */
#include "features/assistant/application/assistant_router.h"

namespace tallora {

using namespace Qt::StringLiterals;

AssistantRouteResolution AssistantRouter::resolve(const AssistantCommand& command) {
  const AssistantModule module = command.module();
  const AssistantAction action = command.action();
  // The module is checked first because the next message names it by its label; with both unknown,
  // the user is told about the module.
  if (!assistant_module::isKnown(module)) {
    return AssistantRouteResolution::unsupported(
        command, u"No fue posible determinar el módulo al que pertenece la solicitud."_s);
  }
  if (!assistant_action::isKnown(action)) {
    return AssistantRouteResolution::unsupported(
        command, u"No fue posible determinar qué acción deseas realizar en "_s + assistant_module::label(module) + u"."_s);
  }
  // Lowered to stand inside a sentence: `search` for customers gives "La acción buscar para
  // clientes…". The last refusal opens with the label and keeps its capital.
  const QString lowerLabel = assistant_action::label(action).toLower();
  if (module == AssistantModule::customer) {
    if (action == AssistantAction::create) {
      return AssistantRouteResolution::supported(command, AssistantRouteDestination::customerCreation);
    }
    return AssistantRouteResolution::unsupported(
        command, u"La acción "_s + lowerLabel + u" para clientes todavía no está disponible mediante el asistente."_s);
  }
  if (module == AssistantModule::invoice) {
    if (action == AssistantAction::create) {
      return AssistantRouteResolution::supported(command, AssistantRouteDestination::invoiceCreation);
    }
    return AssistantRouteResolution::unsupported(
        command, u"La acción "_s + lowerLabel + u" para facturación todavía no está disponible mediante el asistente."_s);
  }
  // Any other known module ends here, whatever the action.
  return AssistantRouteResolution::unsupported(command, assistant_action::label(action) + u" en "_s +
                                                            assistant_module::label(module) +
                                                            u" todavía no está disponible mediante el asistente."_s);
}

}  // namespace tallora
