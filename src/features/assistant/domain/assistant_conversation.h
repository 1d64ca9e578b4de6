#pragma once

#include "features/assistant/domain/assistant_action.h"
#include "features/assistant/domain/assistant_module.h"
#include "features/assistant/domain/assistant_route_resolution.h"
#include "features/customer/domain/entities/customer_creation_draft.h"
#include "features/customer/domain/entities/customer_creation_step.h"

#include <QString>

namespace tallora {

// The dialogue the orchestrator is in: what it does, the customer gathered
// so far and the step it waits on.
struct AssistantConversation {
  AssistantModule module = AssistantModule::unknown;
  AssistantAction action = AssistantAction::unknown;
  AssistantRouteDestination destination = AssistantRouteDestination::unknown;
  CustomerCreationDraft draft;
  CustomerCreationStep customerStep = CustomerCreationStep::identificationType;

  static AssistantConversation customerCreation(const CustomerCreationDraft& draft, CustomerCreationStep step) {
    return {AssistantModule::customer, AssistantAction::create, AssistantRouteDestination::customerCreation, draft, step};
  }

  QString toString() const;
  bool operator==(const AssistantConversation&) const = default;
};

}  // namespace tallora
