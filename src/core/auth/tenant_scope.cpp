#include "core/auth/tenant_scope.h"

#include "core/auth/session_providers.h"

namespace tallora {

void TenantScope::prepare(const QString& tenantId) {
  if (tenantId == boundTenant_) return;
  boundTenant_ = tenantId;
  ref_.invalidateTenantScoped();
}

void TenantScope::follow(const SessionState& previous, const SessionState& next) {
  const auto tenantOf = [](const SessionState& state) { return state.session ? state.session->tenantId : QString(); };
  // Only a move of the session itself counts: while a switch is staged the
  // state still names the previous company.
  if (tenantOf(previous) != tenantOf(next)) prepare(tenantOf(next));
}

const Provider<std::shared_ptr<TenantScope>> tenantScopeProvider{
    QStringLiteral("tenantScopeProvider"), [](Ref& ref) {
      auto scope = std::make_shared<TenantScope>(ref);
      ref.listenState(
          sessionProvider,
          [raw = scope.get()](const SessionState& previous, const SessionState& next) { raw->follow(previous, next); },
          true);
      return scope;
    }};

}  // namespace tallora
