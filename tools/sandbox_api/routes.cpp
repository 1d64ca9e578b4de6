#include "sandbox_api/routes.h"

#include "sandbox_api/sandbox_server.h"

namespace tallora::sandbox {

void installRoutes(SandboxServer& server) {
  (void)server;
}

}  // namespace tallora::sandbox
