#pragma once

#include "catalogue/catalogue_fixture.h"
#include "core/time/clock_provider.h"
#include "features/customer/presentation/providers/customer_providers.h"
#include "sandbox_api/customer_routes.h"
#include "support/manual_clock.h"

namespace tallora::testing {

using sandbox::SandboxCustomers;

// The customers as the app wires them, over the sandbox, signed in to the
// demo company, with the search delay on a manual clock.
class CustomersFixture : public CatalogueFixture {
 protected:
  void SetUp() override {
    CatalogueFixture::SetUp();
    customers = SandboxCustomers::of(*sandbox);
    ASSERT_TRUE(customers);
    container->overrideProvider(clockProvider, [this](Ref&) -> Clock* { return &clock; });
  }

  std::shared_ptr<CustomersNotifier> notifier() { return container->read(customersProvider); }
  const CustomersState& state() { return notifier()->state(); }
  int listRequests() const { return hits(QStringLiteral("GET /customers")); }
  QString lastListQuery() const {
    return requestsTo(QStringLiteral("GET"), QStringLiteral("/customers")).back().query.toString(QUrl::FullyDecoded);
  }
  QStringList names() {
    QStringList names;
    for (const Customer& row : state().customers) names << row.name;
    return names;
  }
  QJsonObject seeded(int index) const { return customers->customers().at(index); }

  ManualClock clock;
  SandboxCustomers* customers = nullptr;
};

}  // namespace tallora::testing
