#pragma once

#include "core/auth/session_providers.h"
#include "core/auth/tenant_scope.h"
#include "core/providers/provider_container.h"
#include "sandbox_api/sandbox_signin.h"
#include "support/await_task.h"
#include "support/sandbox_sessions.h"

namespace tallora::testing {

// Moves the app's session between companies with real sandbox sessions, as
// signing in or an account switch does, while the tenant scope is watched as
// the app's root view keeps it: what one company loaded must not survive the
// move, and the sandbox must not hand the next company the first one's data.
class CompanySwitch {
 public:
  CompanySwitch(ProviderContainer& container, sandbox::SandboxServer& server)
      : container_(container), server_(server), scope_(container.watch(tenantScopeProvider)) {}

  void signIn(const QString& userId, const QString& tenantId, const QString& role = QStringLiteral("OWNER")) {
    awaitTask(container_.read(sessionProvider)
                  ->saveSession(sandboxSession(server_, userId, tenantId, QStringLiteral("Ana Mora"), role)));
  }
  // The sandbox's second demo company (demo.sierra@tallora.ec), signed in as its owner.
  void toSecondCompany() {
    const sandbox::SandboxSignin::User& sierra = sandbox::SandboxSignin::of(server_)->secondDemoAccount();
    signIn(sierra.userId, sierra.tenantId, sierra.role);
  }

 private:
  ProviderContainer& container_;
  sandbox::SandboxServer& server_;
  ProviderSubscription<std::shared_ptr<TenantScope>> scope_;
};

}  // namespace tallora::testing
