/*
 * Gives a routing verdict its text form and turns a refusal into a failure the assistant can
 * answer with.
 */
#include "features/assistant/domain/assistant_route_resolution.h"

namespace tallora {

using namespace Qt::StringLiterals;

namespace assistant_route_destination {

QString toString(AssistantRouteDestination destination) {
  switch (destination) {
    case AssistantRouteDestination::customerCreation: return u"AssistantRouteDestination.customerCreation"_s;
    case AssistantRouteDestination::invoiceCreation: return u"AssistantRouteDestination.invoiceCreation"_s;
    case AssistantRouteDestination::unknown: return u"AssistantRouteDestination.unknown"_s;
  }
  return QString();
}

}  // namespace assistant_route_destination

// Doesn't look at `isSupported`: call it only after isUnavailable(), since an available route
// would give a failure too. A missing or blank reason is replaced by the general sentence, and the
// command's module and action go along so the answer still says what it was about.
AssistantResult AssistantRouteResolution::toUnsupportedResult() const {
  const QString message =
      hasReason() ? *reason : u"Esta operación todavía no está disponible mediante el asistente."_s;
  return AssistantResult::failure(u"ASSISTANT_ROUTE_NOT_SUPPORTED"_s, message, false, command.module(), command.action());
}

QString AssistantRouteResolution::toString() const {
  // An absent reason prints as "null", an empty one as nothing.
  return u"AssistantRouteResolution(module: %1, action: %2, destination: %3, isSupported: %4, reason: %5)"_s.arg(
      assistant_module::toString(command.module()), assistant_action::toString(command.action()),
      assistant_route_destination::toString(destination), isSupported ? u"true"_s : u"false"_s,
      reason.value_or(u"null"_s));
}

}  // namespace tallora
