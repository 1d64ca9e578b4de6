/*
 * Checks what a load of the analytics sends, keeps and reads again when something happens in the
 * middle of it. The requests of a load go out one after another, so failing or holding one of them
 * stops the load at a known step. Tests that hold a reply start the load detached, wait until the
 * reply is held, act, stop the holding, release and wait for the end. The first tests build their
 * own notifier; the later ones go through the provider and change the user, the company or the
 * environment under it.
 */
#include "analytics/analytics_fixture.h"
#include "core/async/detached.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "core/auth/session_notifier.h"
#include "support/company_switch.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "sandbox_api/taxpayer_routes.h"

#include <QRegularExpression>

namespace tallora::testing {
namespace {

// Fifth request of a load, right after the sales by channel.
const QString kPayments = QStringLiteral("GET /analytics/sales/by-payment-method");

QStringList labelsOf(const QList<SalesSeriesPoint>& points) {
  QStringList labels;
  for (const auto& point : points) labels << point.label;
  return labels;
}

// True for exactly fourteen labels of the form "05/11". A month's label such as "ene" fails the
// pattern, so a series left over from the monthly view is told apart. The expression is static,
// which lets the lambda use it without a capture.
bool dayLabels(const QStringList& labels) {
  static const QRegularExpression day(QStringLiteral("^\\d\\d/\\d\\d$"));
  return labels.size() == 14 && std::all_of(labels.begin(), labels.end(), [](const QString& l) { return day.match(l).hasMatch(); });
}

using AnalyticsState_ = AnalyticsFixture;

TEST_F(AnalyticsState_, AFailureAtStepFiveLeavesTheLaterStepsUnsentAndThePreviousSeriesIntact) {
  sell();
  const auto notifier = makeNotifier();
  awaitTask(notifier->load());
  // Taken by value, so that the loads below cannot change what they are compared with.
  const AnalyticsState loaded = notifier->state();
  ASSERT_TRUE(loaded.kpis && !loaded.series.isEmpty() && !loaded.ranking.isEmpty());
  const qsizetype before = analyticsRequests().size();

  // One failure only: the refresh at the end of the test gets the sandbox's normal answer.
  analytics->replyOnce(kPayments, sandbox::error(503, QStringLiteral("DOWN"), QStringLiteral("Servicio caído")));
  sell();  // new figures the failed load must not show
  awaitTask(notifier->load());

  const QStringList sent = analyticsRequests().mid(before);
  // Five requests with the payment methods last means that nothing was sent after the failure. The
  // size is asserted first because last() needs a list that is not empty.
  ASSERT_EQ(sent.size(), 5);
  EXPECT_TRUE(sent.last().startsWith("/analytics/sales/by-payment-method"));
  const AnalyticsState& failed = notifier->state();
  EXPECT_EQ(failed.errorDescription(), "Servicio caído");
  EXPECT_FALSE(failed.isLoading || failed.isRefreshing);
  // The requests before the failure were answered with the second sale already made, yet the state
  // equals the earlier copy: a load that fails part way shows none of what it read.
  EXPECT_EQ(failed.kpis, loaded.kpis);
  EXPECT_EQ(failed.series, loaded.series);
  EXPECT_EQ(failed.ranking, loaded.ranking);

  // A successful refresh clears the failure and shows both sales.
  awaitTask(notifier->refresh());
  EXPECT_FALSE(notifier->state().hasError());
  // One sale before the first load and one before the failed load, so the count rises by exactly
  // one.
  EXPECT_EQ(notifier->state().kpis->todayInvoices, loaded.kpis->todayInvoices + 1);
}

TEST_F(AnalyticsState_, AGranularityChosenDuringStepFourEndsWithEverySeriesInIt) {
  const auto notifier = makeNotifier();
  // Holding the fourth reply parks the load after the sales series has been read and before the
  // new customers are asked for.
  analytics->holdReplies(kChannels);
  bool finished = false;
  // The notifier and the flag are parameters because a coroutine copies its parameters into its
  // own frame, while captures would stay in the lambda object.
  auto load = [](std::shared_ptr<AnalyticsNotifier> notifier, bool* finished) -> QCoro::Task<> {
    co_await notifier->load();
    *finished = true;
  };
  runDetached(load(notifier, &finished));
  ASSERT_TRUE(waitFor([&] { return analytics->heldReplies(kChannels) == 1; }));
  EXPECT_TRUE(notifier->state().isLoading);

  // The change shows at once and starts no second load.
  const qsizetype sentBefore = analyticsRequests().size();
  // Returns although the load is still held, so the change does not wait for the running load.
  awaitTask(notifier->setGranularity(Granularity::day));
  EXPECT_EQ(notifier->state().granularity, Granularity::day);
  EXPECT_EQ(analyticsRequests().size(), sentBefore);

  // Holding ends before the release, so that a later request for the channels is not caught in
  // turn.
  analytics->stopHolding(kChannels);
  analytics->releaseHeldReplies(kChannels);
  ASSERT_TRUE(waitFor([&] { return finished; }));
  const AnalyticsState& state = notifier->state();
  ASSERT_FALSE(state.hasError()) << state.errorDescription().toStdString();
  EXPECT_EQ(state.granularity, Granularity::day);
  EXPECT_TRUE(state.groupedSeriesMatch());
  EXPECT_TRUE(dayLabels(labelsOf(state.series))) << labelsOf(state.series).join(u',').toStdString();
  // The new customers span the same fourteen days as the sales series.
  EXPECT_EQ(state.newCustomers.size(), 14);
  // The series read under the month before the change was read again under the day.
  const QStringList series = analyticsRequests().filter(QStringLiteral("/analytics/sales/series"));
  EXPECT_EQ(series, (QStringList{"/analytics/sales/series?environment=1&granularity=MONTH",
                                 "/analytics/sales/series?environment=1&granularity=DAY"}));
  // Asked for after the change, so this series was read once only, already by day.
  EXPECT_EQ(analyticsRequests().filter(QStringLiteral("/analytics/customers/new")),
            QStringList{"/analytics/customers/new?granularity=DAY"});
}

TEST_F(AnalyticsState_, LoadsWhileOneRunsSendNothing) {
  const auto notifier = makeNotifier();
  analytics->holdReplies(kChannels);
  runDetached(notifier->load());
  ASSERT_TRUE(waitFor([&] { return analytics->heldReplies(kChannels) == 1; }));
  const AnalyticsState running = notifier->state();
  const qsizetype sent = analyticsRequests().size();
  // Each of these three calls has to return while the first load is still held; one that waited
  // for that load would block here, as the release comes later.
  awaitTask(notifier->load());
  awaitTask(notifier->refresh());
  awaitTask(notifier->setGranularity(Granularity::month));  // the one selected
  EXPECT_EQ(analyticsRequests().size(), sent);
  EXPECT_TRUE(notifier->state().isLoading);
  // A refresh that had started would have raised this flag; the running load's own flags stay as
  // they were.
  EXPECT_FALSE(notifier->state().isRefreshing);
  analytics->stopHolding(kChannels);
  analytics->releaseHeldReplies(kChannels);
  ASSERT_TRUE(waitFor([&] { return !notifier->state().isLoading; }));
}

// A sale made while the figures are read may be missing from them: the page's
// call to catch up waits for that load and then reads once more, once only.
TEST_F(AnalyticsState_, AnInvoiceIssuedDuringALoadIsReadOnceTheLoadEnds) {
  // The mark is built over the container's issued invoices, which lets the notifier notice the
  // sale below.
  const auto notifier = makeNotifier(QStringLiteral("1"), IssuedInvoicesMark(container->read(issuedInvoicesProvider)));
  analytics->holdReplies(kChannels);
  runDetached(notifier->load());
  ASSERT_TRUE(waitFor([&] { return analytics->heldReplies(kChannels) == 1; }));
  const Invoice sold = sell();
  EXPECT_TRUE(notifier->missesIssuedInvoices());
  notifier->refreshIfMissingIssued();
  // Counted after the call to catch up: as one more read is expected from here, the call itself
  // must not have sent any yet.
  const int kpiReads = hits(QStringLiteral("GET /analytics/dashboard/kpis"));
  analytics->stopHolding(kChannels);
  analytics->releaseHeldReplies(kChannels);
  ASSERT_TRUE(waitFor([&] {
    // The count rises as soon as the request arrives, so the flags are checked too, to be sure
    // that the read has ended.
    return hits(QStringLiteral("GET /analytics/dashboard/kpis")) == kpiReads + 1 && !notifier->state().isLoading &&
           !notifier->state().isRefreshing;
  }));
  EXPECT_FALSE(notifier->missesIssuedInvoices());
  EXPECT_DOUBLE_EQ(notifier->state().kpis->todaySales, sold.totalValue);
  // Caught up: asking again reads nothing.
  notifier->refreshIfMissingIssued();
  EXPECT_FALSE(notifier->state().isRefreshing);
}

TEST_F(AnalyticsState_, TheProviderStartsAnewForAnotherUserAndKeepsItsFiguresForTheSameOne) {
  // Only the user varies between calls; the company stays the same.
  const auto session = [&](const QString& userId) {
    container->read(sessionProvider)
        ->activateStagedSession(sandboxSession(*sandbox, userId, QStringLiteral("tenant-1"), QStringLiteral("Ana")));
  };
  session(QStringLiteral("user-1"));
  sell();
  // Keeps the provider listened to until the test ends.
  auto subscription = container->listenState(analyticsProvider, [](const AnalyticsState&) {});
  const auto first = container->read(analyticsProvider);
  EXPECT_FALSE(first->state().kpis.has_value());  // the first load starts after the build
  ASSERT_TRUE(waitFor([&] { return first->state().kpis && !first->state().isLoading; }));
  EXPECT_EQ(first->state().kpis->todayInvoices, 1);

  // A renewed session of the same user keeps the figures.
  session(QStringLiteral("user-1"));
  // Compares the notifier itself and not its figures: a rebuilt one with equal numbers would fail.
  EXPECT_EQ(container->read(analyticsProvider), first);

  // Another user of the same company: a new notifier, from the initial state.
  session(QStringLiteral("user-2"));
  const auto second = container->read(analyticsProvider);
  ASSERT_NE(second, first);
  EXPECT_FALSE(second->state().kpis.has_value());
  // The first notifier is still referenced here, so its disposal can be checked after the provider
  // has moved on to the second.
  EXPECT_TRUE(first->isDisposed());
  ASSERT_TRUE(waitFor([&] { return second->state().kpis && !second->state().isLoading; }));
}

// Signed in to the second company, the first company's figures leave the
// analytics and the server counts none of its sales or customers.
TEST_F(AnalyticsState_, AnotherCompanySeesNoneOfTheFirstsFigures) {
  CompanySwitch companies(*container, *sandbox);
  companies.signIn(QStringLiteral("user-1"), QStringLiteral("tenant-1"));
  sell();
  auto subscription = container->listenState(analyticsProvider, [](const AnalyticsState&) {});
  ASSERT_TRUE(waitFor([&] {
    // The provider is read again on each poll, so the state always comes from its current
    // notifier.
    const AnalyticsState& state = container->read(analyticsProvider)->state();
    return state.kpis && !state.isLoading;
  }));
  ASSERT_EQ(container->read(analyticsProvider)->state().kpis->todayInvoices, 1);
  ASSERT_FALSE(container->read(analyticsProvider)->state().ranking.isEmpty());

  companies.toSecondCompany();
  // Checked before any waiting: the old figures must be gone at once, not merely replaced when the
  // new ones arrive.
  EXPECT_FALSE(container->read(analyticsProvider)->state().kpis.has_value());
  ASSERT_TRUE(waitFor([&] {
    const AnalyticsState& state = container->read(analyticsProvider)->state();
    return state.kpis && !state.isLoading;
  }));
  const AnalyticsState& second = container->read(analyticsProvider)->state();
  EXPECT_EQ(second.kpis->todayInvoices, 0);
  EXPECT_TRUE(second.ranking.isEmpty());
  EXPECT_TRUE(second.topCustomers.isEmpty());
}

// The company switched from the test to the production environment: the
// figures are read again for production, never left showing the test ones.
TEST_F(AnalyticsState_, AChangeOfEnvironmentReadsTheFiguresAgainForTheNewOne) {
  const QString tenant = sandbox::SandboxTaxpayers::kDemoTenantId;
  const Session session = sandboxSession(*sandbox, QStringLiteral("user-1"), tenant, QStringLiteral("Ana"));
  awaitTask(container->read(sessionProvider)->saveSession(session));
  const auto taxpayer = container->read(taxpayerProvider);
  // The company is loaded before the provider is first read, so the first notifier is built for
  // the test environment, "1".
  awaitTask(taxpayer->initialize(session.accessToken, tenant));
  ASSERT_EQ(taxpayer->state().taxpayer->environment, "TEST");
  auto subscription = container->listenState(analyticsProvider, [](const AnalyticsState&) {});
  const auto first = container->read(analyticsProvider);
  ASSERT_TRUE(waitFor([&] { return first->state().kpis && !first->state().isLoading; }));
  EXPECT_EQ(first->environment(), "1");
  const auto askedFor = [&](const QString& environment) {
    int asked = 0;
    for (const auto& request : sandbox->requests()) {
      // Adds one for each match. A request without the parameter, such as the one for new
      // customers, counts for neither environment.
      asked += request.path.startsWith(QStringLiteral("/analytics/")) &&
               request.query.queryItemValue(QStringLiteral("environment")) == environment;
    }
    return asked;
  };
  ASSERT_GT(askedFor(QStringLiteral("1")), 0);
  // With no production request so far, any counted at the end must come from the switch.
  ASSERT_EQ(askedFor(QStringLiteral("2")), 0);

  awaitTask(taxpayer->switchEnvironment());
  // Confirmed by the company's event, or else by the read again due after eight seconds.
  clock.advance(std::chrono::seconds(8));
  ASSERT_TRUE(waitFor([&] { return taxpayer->state().taxpayer->environment == "PRODUCTION"; }));
  // The company's state changes first; the new notifier and its load follow, so they are waited
  // for separately.
  ASSERT_TRUE(waitFor([&] {
    const auto current = container->read(analyticsProvider);
    return current != first && current->state().kpis && !current->state().isLoading;
  }));
  EXPECT_TRUE(first->isDisposed());
  EXPECT_EQ(container->read(analyticsProvider)->environment(), "2");
  EXPECT_GT(askedFor(QStringLiteral("2")), 0);
}

}  // namespace
}  // namespace tallora::testing
