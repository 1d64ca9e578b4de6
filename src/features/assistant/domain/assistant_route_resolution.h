/*
 * Carries a command together with the decision on where it goes. The two factories build the
 * verdict, the predicates read it, and a refused one is converted into an answer for the user.
 */
#pragma once

#include "features/assistant/domain/assistant_command.h"
#include "features/assistant/domain/assistant_result.h"

#include <QString>

#include <optional>

namespace tallora {

enum class AssistantRouteDestination { customerCreation, invoiceCreation, unknown };

namespace assistant_route_destination {
inline bool isKnown(AssistantRouteDestination destination) { return destination != AssistantRouteDestination::unknown; }
QString toString(AssistantRouteDestination destination);
}  // namespace assistant_route_destination

// The router's verdict on a command: where it goes, or why it cannot.
struct AssistantRouteResolution {
  AssistantCommand command;
  AssistantRouteDestination destination = AssistantRouteDestination::unknown;
  bool isSupported = false;
  // Why it is refused, in Spanish for the user.
  std::optional<QString> reason;

  // Accepts `unknown` as destination without complaint; isAvailable() is what turns such a verdict
  // down.
  static AssistantRouteResolution supported(const AssistantCommand& command, AssistantRouteDestination destination) {
    return {command, destination, true, std::nullopt};
  }
  static AssistantRouteResolution unsupported(const AssistantCommand& command, const QString& reason) {
    return {command, AssistantRouteDestination::unknown, false, reason};
  }

  // A reason of spaces only counts as none, so the user is not shown an empty sentence.
  bool hasReason() const { return reason && !reason->trimmed().isEmpty(); }
  // Both conditions are needed: `isSupported` with an `unknown` destination leaves nowhere to go.
  // Test this rather than `isSupported` alone.
  bool isAvailable() const { return isSupported && assistant_route_destination::isKnown(destination); }
  bool isUnavailable() const { return !isAvailable(); }
  AssistantResult toUnsupportedResult() const;

  QString toString() const;
  bool operator==(const AssistantRouteResolution&) const = default;
};

}  // namespace tallora
