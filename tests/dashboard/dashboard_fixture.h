#pragma once

#include "core/auth/session_notifier.h"
#include "core/auth/session_providers.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "pos/pos_fixture.h"
#include "sandbox_api/dashboard_routes.h"
#include "sandbox_api/inventory_routes.h"
#include "support/stored_tokens_session.h"

namespace tallora::testing {

// The dashboard as the app wires it over the sandbox: the point-of-sale
// fixture's company, whose sales the sandbox counts, and the manual clock.
class DashboardFixture : public PosFixture {
 protected:
  std::shared_ptr<DashboardNotifier> dashboard() { return container->read(dashboardProvider); }
  const AsyncValue<DashboardData>& dashboardState() { return dashboard()->state(); }
  int dashboardRequests() const { return hits(QStringLiteral("GET /billing/dashboard")); }
  int movementRequests() const { return hits(QStringLiteral("GET /inventory-movements/recent")); }
  bool reloadPending() { return clock.pendingDelays().contains(std::chrono::milliseconds(45000)); }

  // Sells two rices and three colas to the final consumer on "Caja 1".
  Invoice sell() {
    startQuotableSale();
    const auto invoice = awaitTask(checkout()->checkout());
    EXPECT_TRUE(invoice.has_value());
    checkout()->newSale();
    return invoice.value_or(Invoice{});
  }

  void signInAs(const QString& role, const QString& fullName = QStringLiteral("Ana María López")) {
    Session session;
    session.fullName = fullName;
    session.role = role;
    session.tenantId = QStringLiteral("tenant-1");
    tallora::testing::activateWithStoredTokens(*container, session);
  }

  sandbox::SandboxInventory* inventory() { return sandbox::SandboxInventory::of(*sandbox); }
  sandbox::SandboxDashboard* billing() { return sandbox::SandboxDashboard::of(*sandbox); }
};

}  // namespace tallora::testing
