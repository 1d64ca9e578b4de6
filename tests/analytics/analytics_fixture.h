/*
 * Connects the analytics tests to the sandbox server that the dashboard fixture sets up. Tests
 * script or hold replies through the analytics routes looked up in SetUp, then read the request
 * log back to check what was sent. A notifier can also be built straight from the container's use
 * cases, so the test decides when its first load runs.
 */
#pragma once

#include "core/network/network_providers.h"
#include "dashboard/dashboard_fixture.h"
#include "features/analytics/presentation/providers/analytics_providers.h"
#include "sandbox_api/analytics_routes.h"
#include "support/sandbox_sessions.h"

namespace tallora::testing {

// The analytics as the app wires them over the sandbox, whose series count
// the point-of-sale fixture's sales.
class AnalyticsFixture : public DashboardFixture {
 protected:
  void SetUp() override {
    // The base set-up comes first: the next line dereferences the sandbox it leaves behind.
    DashboardFixture::SetUp();
    analytics = sandbox::SandboxAnalytics::of(*sandbox);
    // A fatal failure in SetUp makes the test framework skip the test body, so tests use the
    // pointer without checking it.
    ASSERT_TRUE(analytics);
  }

  AnalyticsRemoteDatasource datasource() const {
    return AnalyticsRemoteDatasource(container->read(apiClientProvider)->client());
  }

  // A notifier over the container's use cases, without the provider's first load.
  std::shared_ptr<AnalyticsNotifier> makeNotifier(const QString& environment = QStringLiteral("1"),
                                                  IssuedInvoicesMark issued = IssuedInvoicesMark()) const {
    // The use cases are passed by position, so their order must follow that of AnalyticsUseCases.
    return std::make_shared<AnalyticsNotifier>(
        environment,
        AnalyticsUseCases{container->read(getDashboardKpisUseCaseProvider),
                          container->read(getDashboardTrendUseCaseProvider),
                          container->read(getSalesSeriesUseCaseProvider),
                          container->read(getSalesByChannelUseCaseProvider),
                          container->read(getSalesByPaymentMethodUseCaseProvider),
                          container->read(getProductRankingUseCaseProvider),
                          container->read(getCategoryDistributionUseCaseProvider),
                          container->read(getTopCustomersUseCaseProvider),
                          container->read(getNewCustomersUseCaseProvider),
                          container->read(getDocumentStatusUseCaseProvider),
                          container->read(getDocumentStatusSeriesUseCaseProvider)},
        std::move(issued));
  }

  // "path?query" of every analytics request, oldest first.
  QStringList analyticsRequests() const {
    QStringList lines;
    for (const auto& request : sandbox->requests()) {
      if (!request.path.startsWith(QStringLiteral("/analytics/"))) continue;
      const QString query = request.query.toString();
      // The question mark goes in only with a query: "/analytics/customers/new" with
      // granularity=DAY gives "/analytics/customers/new?granularity=DAY".
      lines << request.path + (query.isEmpty() ? QString() : u'?' + query);
    }
    return lines;
  }

  static sandbox::SandboxResponse reply(const QByteArray& body, int status = 200) {
    sandbox::SandboxResponse response;
    response.status = status;
    response.body = body;
    return response;
  }

  // Null until SetUp has run; the fixture never deletes it.
  sandbox::SandboxAnalytics* analytics = nullptr;
};

// The sales-by-channel request, as the sandbox counts and holds it.
inline const QString kChannels = QStringLiteral("GET /analytics/sales/by-channel");

}  // namespace tallora::testing
