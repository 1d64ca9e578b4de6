// The company's places and plan belong to one company: when the session moves
// to another company, the establishments, the emission points and the plan
// start again empty instead of showing the previous company's.
#include "core/auth/tenant_scope.h"
#include "features/capabilities/presentation/providers/capability_providers.h"
#include "features/taxpayer/presentation/providers/establishment_providers.h"
#include "sandbox_api/company_routes.h"
#include "sandbox_api/taxpayer_routes.h"
#include "signin/app_fixture.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using sandbox::SandboxCompany;
using sandbox::SandboxTaxpayers;
using testing::awaitTask;

class CompanyTenantScopeTest : public testing::AppFixture {};

TEST_F(CompanyTenantScopeTest, AnotherCompanyStartsWithoutThePreviousCompanysData) {
  const auto scope = container->watch(tenantScopeProvider);
  awaitTask(session()->saveSession(sessionOf(demo().userId, SandboxTaxpayers::kDemoTenantId, demo().fullName)));

  // This notifier, the points and the plan are filled for the first company and kept, so the ones
  // read after the switch can be compared with them.
  const auto establishments = container->read(establishmentsProvider);
  awaitTask(establishments->load());
  // An empty list after the switch proves something only if the list was filled before it.
  ASSERT_EQ(establishments->state().establishments.size(), 20);
  const auto points = container->read(emissionPointsProvider(SandboxCompany::kFirstEstablishmentId));
  awaitTask(points->load());
  ASSERT_EQ(points->state().emissionPoints.size(), 2);
  const auto plan = container->read(capabilityProfileProvider);
  awaitTask(plan->load());
  ASSERT_TRUE(plan->state().profile.has_value());

  // Saving a session with another tenant is all that happens here: no provider is invalidated by
  // hand.
  awaitTask(session()->saveSession(
      sessionOf(QStringLiteral("user-2"), SandboxTaxpayers::kUnsyncedTenantId, QStringLiteral("Lucía Mora"))));

  // The container gives a different notifier, not the old one emptied.
  EXPECT_NE(container->read(establishmentsProvider), establishments);
  EXPECT_TRUE(container->read(establishmentsProvider)->state().establishments.isEmpty());
  EXPECT_FALSE(container->read(establishmentsProvider)->state().selectedEstablishmentId.has_value());
  // The establishment id is the same as before, so only the change of company can explain the
  // empty list.
  EXPECT_TRUE(
      container->read(emissionPointsProvider(SandboxCompany::kFirstEstablishmentId))->state().emissionPoints.isEmpty());
  const auto nextPlan = container->read(capabilityProfileProvider);
  EXPECT_FALSE(nextPlan->state().profile.has_value());
  awaitTask(nextPlan->load());
  // One request from each load(). Had the first company's plan been reused, the count would still
  // be 1.
  EXPECT_EQ(sandbox->hits("GET /platform/capabilities/me"), 2);
}

}  // namespace
}  // namespace tallora
