#pragma once

#include "core/auth/session_state.h"
#include "core/providers/provider.h"
#include "core/providers/ref.h"

#include <QString>

#include <memory>

namespace tallora {

// Drops every provider that holds one company's data (those created with
// `tenantScoped`) whenever the session moves to another company or signs out,
// so no screen, socket or cache ever shows the previous company. Features only
// mark their providers.
class TenantScope {
 public:
  explicit TenantScope(Ref ref) : ref_(std::move(ref)) {}

  // For flows that load the next company before the session moves to it (the
  // account switch): the old company's data goes now, and the switch's own
  // activation later keeps what was loaded.
  void prepare(const QString& tenantId);
  void follow(const SessionState& previous, const SessionState& next);

  const QString& boundTenant() const { return boundTenant_; }

 private:
  Ref ref_;
  QString boundTenant_;
};

// Watched by the application root view for the app's whole life.
extern const Provider<std::shared_ptr<TenantScope>> tenantScopeProvider;

}  // namespace tallora
