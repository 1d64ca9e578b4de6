/*
 * Describes a conversation by its intent, destination and current step, leaving out the draft and
 * so the customer's data.
 */
#include "features/assistant/domain/assistant_conversation.h"

namespace tallora {

QString AssistantConversation::toString() const {
  return QStringLiteral("AssistantConversation(module: %1, action: %2, destination: %3, customerStep: %4)")
      .arg(assistant_module::toString(module), assistant_action::toString(action),
           assistant_route_destination::toString(destination), customer_creation_step::toString(customerStep));
}

}  // namespace tallora
