#pragma once

#include "features/assistant/domain/assistant_route_resolution.h"

namespace tallora {

// Whether the assistant can carry a command out, and where it goes: only the
// creation of a customer or of an invoice leads somewhere.
class AssistantRouter {
 public:
  static AssistantRouteResolution resolve(const AssistantCommand& command);
};

}  // namespace tallora
