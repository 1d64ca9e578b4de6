#include "dashboard/dashboard_fixture.h"
#include "sandbox_api/taxpayer_routes.h"
#include "support/company_switch.h"

#include "core/network/user_message.h"

#include <QCoreApplication>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// Watches the dashboard as a page does, until the test drops it.
class DashboardProviderTest : public DashboardFixture {
 protected:
  void watch() {
    watching = container->listenState(dashboardProvider, [](const AsyncValue<DashboardData>&) {});
  }
  bool settled() { return !dashboardState().isLoading(); }
  bool retryPending() {
    return clock.pendingDelays().contains(std::chrono::milliseconds(DashboardNotifier::kRetryAfterFailure));
  }

  Subscription watching;
};

TEST_F(DashboardProviderTest, ShowsWhatTheSandboxHoldsAndAskedForBothAtOnce) {
  invoices->setLifecycleStep(std::nullopt);
  const Invoice first = sell();  // in the test environment
  // The company goes to production; its next sale is authorised there.
  sandbox::SandboxTaxpayers::of(*sandbox)->addTaxpayer(
      QStringLiteral("tenant-1"), QJsonObject{{"ruc", "1790000000001"}, {"environment", "PRODUCTION"}});
  const Invoice second = sell();
  invoices->advanceLifecycle(second.id);
  invoices->advanceLifecycle(second.id);
  watch();
  ASSERT_TRUE(waitFor([&] { return settled(); }));
  ASSERT_TRUE(dashboardState().hasValue()) << dashboardState().errorText().toStdString();
  const DashboardData& data = *dashboardState().value();
  EXPECT_EQ(data.summary.todayInvoices, 2);
  EXPECT_DOUBLE_EQ(data.summary.todaySales, first.totalValue + second.totalValue);
  EXPECT_EQ(data.summary.todayCustomers, 1);
  EXPECT_EQ(data.summary.pendingInvoices, 1);
  // The monthly chart is production's: the test environment's sale is not in it.
  ASSERT_EQ(data.sales.size(), 6);
  EXPECT_DOUBLE_EQ(data.sales.last().total, second.totalValue);
  ASSERT_EQ(data.recentInvoices.size(), 2);
  EXPECT_EQ(data.recentInvoices[0].sequential, second.sequential);  // newest first
  EXPECT_EQ(data.recentInvoices[0].id, second.id);
  EXPECT_EQ(data.recentInvoices[0].customerName, finalConsumer().name);
  EXPECT_TRUE(data.recentInvoices[0].emissionDate.has_value());
  EXPECT_EQ(data.movements.size(), 8);
  const auto movements = requestsTo(QStringLiteral("GET"), QStringLiteral("/inventory-movements/recent"));
  ASSERT_EQ(movements.size(), 1);
  EXPECT_EQ(movements[0].query.toString(), "size=8");
}

// A sale made here reaches the watched figures at once, not at the next
// 45-second reload.
TEST_F(DashboardProviderTest, AnInvoiceIssuedWhileWatchedIsReadAtOnce) {
  watch();
  ASSERT_TRUE(waitFor([&] { return settled(); }));
  ASSERT_EQ(dashboardState().value()->summary.todayInvoices, 0);
  const int before = dashboardRequests();
  const Invoice sold = sell();
  ASSERT_TRUE(waitFor([&] { return dashboardRequests() == before + 1 && settled(); }));
  ASSERT_TRUE(dashboardState().hasValue());
  EXPECT_EQ(dashboardState().value()->summary.todayInvoices, 1);
  EXPECT_DOUBLE_EQ(dashboardState().value()->summary.todaySales, sold.totalValue);
  ASSERT_EQ(dashboardState().value()->recentInvoices.size(), 1);
  EXPECT_EQ(dashboardState().value()->recentInvoices[0].id, sold.id);
}

TEST_F(DashboardProviderTest, AFailedMovementsRequestLeavesTheRestShowing) {
  inventory()->replyOnce(QStringLiteral("GET /inventory-movements/recent"),
                         sandbox::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No encontrado")));
  sell();
  watch();
  ASSERT_TRUE(waitFor([&] { return settled(); }));
  ASSERT_TRUE(dashboardState().hasValue());
  EXPECT_TRUE(dashboardState().value()->movements.isEmpty());
  EXPECT_EQ(dashboardState().value()->summary.todayInvoices, 1);
  EXPECT_TRUE(reloadPending());
}

TEST_F(DashboardProviderTest, ReloadsEveryFortyFiveSecondsWhileWatchedAndStopsWhenNobodyWatches) {
  watch();
  ASSERT_TRUE(waitFor([&] { return settled(); }));
  EXPECT_EQ(dashboardRequests(), 1);
  EXPECT_TRUE(reloadPending());
  clock.advance(44s);
  EXPECT_FALSE(dashboardState().isLoading());  // not yet
  clock.advance(1s);
  EXPECT_TRUE(dashboardState().isLoading());
  EXPECT_TRUE(dashboardState().hasValue());  // the earlier result stays meanwhile
  ASSERT_TRUE(waitFor([&] { return settled() && dashboardRequests() == 2; }));
  EXPECT_EQ(movementRequests(), 2);
  clock.advance(45s);
  ASSERT_TRUE(waitFor([&] { return settled() && dashboardRequests() == 3; }));

  watching.cancel();
  ASSERT_TRUE(waitFor([&] { return !container->exists(dashboardProvider); }));
  // Disposal cancelled the timer: nothing is left to reload.
  EXPECT_FALSE(reloadPending());
  clock.advance(10min);
  EXPECT_FALSE(container->exists(dashboardProvider));
}

// One failed load never leaves the screens on their error: it is tried again
// in the background, and figures already shown stay beside the failure.
TEST_F(DashboardProviderTest, AFailureIsRetriedInTheBackgroundAndKeepsTheFiguresShown) {
  sandbox->setFault(QStringLiteral("/billing/dashboard"), sandbox::Fault::serverError);
  watch();
  ASSERT_TRUE(waitFor([&] { return settled(); }));
  ASSERT_TRUE(dashboardState().hasError());
  EXPECT_FALSE(dashboardState().hasValue());
  EXPECT_TRUE(retryPending());
  EXPECT_EQ(movementRequests(), 1);  // the movements were asked too, and waited for

  sandbox->clearFaults();
  clock.advance(DashboardNotifier::kRetryAfterFailure);
  ASSERT_TRUE(waitFor([&] { return settled() && dashboardRequests() == 2; }));
  ASSERT_TRUE(dashboardState().hasValue());
  EXPECT_FALSE(dashboardState().hasError());
  EXPECT_EQ(dashboardState().value()->sales.size(), 6);

  // A failed reload later keeps the figures and tries again.
  sandbox->setFault(QStringLiteral("/billing/dashboard"), sandbox::Fault::serverError);
  clock.advance(DashboardNotifier::kReloadAfter);
  ASSERT_TRUE(waitFor([&] { return settled() && dashboardRequests() == 3; }));
  EXPECT_TRUE(dashboardState().hasError());
  EXPECT_TRUE(dashboardState().hasValue());
  EXPECT_TRUE(retryPending());
}

// A reply that cannot be read, or that the server marked as failed, is an
// error: never a dashboard of zeros.
TEST_F(DashboardProviderTest, AnUnreadableOrRefusedReplyIsAnErrorNotZeros) {
  const QList<std::pair<const char*, sandbox::SandboxResponse>> replies{
      {"not an object", sandbox::SandboxResponse::json(QJsonArray{1, 2})},
      {"no summary", sandbox::ok(QJsonObject{{QStringLiteral("sales"), QJsonArray()}})},
      {"summary without figures",
       sandbox::ok(QJsonObject{{QStringLiteral("summary"), QJsonObject{{QStringLiteral("x"), 1}}}})},
      {"figures as words",
       sandbox::ok(QJsonObject{{QStringLiteral("summary"), QJsonObject{{QStringLiteral("todaySales"), "mucho"},
                                                                        {QStringLiteral("todayInvoices"), 1},
                                                                        {QStringLiteral("totalCustomers"), 56}}}})},
      {"refused", sandbox::SandboxResponse::json(QJsonObject{{QStringLiteral("success"), false},
                                                             {QStringLiteral("message"), QStringLiteral("Sin datos")},
                                                             {QStringLiteral("data"), QJsonObject()}})},
  };
  watch();
  ASSERT_TRUE(waitFor([&] { return settled(); }));
  for (const auto& [name, reply] : replies) {
    billing()->replyOnce(QStringLiteral("GET /billing/dashboard"), reply);
    EXPECT_THROW(awaitTask(dashboard()->refresh()), std::exception) << name;
    EXPECT_TRUE(dashboardState().hasError()) << name;
  }
  EXPECT_EQ(userMessageOf(dashboardState().error()), "Sin datos");

  // Figures the readers read are no unreadable reply: "1234,5" is 1234.5.
  billing()->replyOnce(QStringLiteral("GET /billing/dashboard"),
                       sandbox::ok(QJsonObject{{QStringLiteral("summary"),
                                                QJsonObject{{QStringLiteral("todaySales"), "1234,5"},
                                                            {QStringLiteral("todayInvoices"), "7"},
                                                            {QStringLiteral("totalCustomers"), 56}}}}));
  const DashboardData read = awaitTask(dashboard()->refresh());
  EXPECT_DOUBLE_EQ(read.summary.todaySales, 1234.5);
}

// Signed in to the second company, the first company's sales, invoices and
// stock movements leave the dashboard and the server counts none of them.
TEST_F(DashboardProviderTest, AnotherCompanySeesNoneOfTheFirstsFigures) {
  CompanySwitch companies(*container, *sandbox);
  companies.signIn(QStringLiteral("user-1"), QStringLiteral("tenant-1"));
  sell();
  watch();
  ASSERT_TRUE(waitFor([&] { return settled() && dashboardState().hasValue(); }));
  ASSERT_EQ(dashboardState().value()->recentInvoices.size(), 1);

  companies.toSecondCompany();
  EXPECT_FALSE(dashboardState().hasValue() && !dashboardState().value()->recentInvoices.isEmpty());
  ASSERT_TRUE(waitFor([&] { return settled() && dashboardState().hasValue(); }));
  const DashboardData& data = *dashboardState().value();
  EXPECT_TRUE(data.recentInvoices.isEmpty());
  EXPECT_EQ(data.summary.todayInvoices, 0);
  EXPECT_DOUBLE_EQ(data.summary.todaySales, 0);
  EXPECT_TRUE(data.movements.isEmpty());
}

}  // namespace
}  // namespace tallora::testing
