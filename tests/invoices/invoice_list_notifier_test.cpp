#include "core/async/settle.h"
#include "core/auth/session_providers.h"
#include "features/billing/invoice/data/datasources/invoice_live_feed.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "pos/pos_fixture.h"
#include "sandbox_api/stomp_endpoint.h"
#include "support/channel_session.h"
#include "support/company_switch.h"
#include "support/log_capture.h"
#include "support/sandbox_sessions.h"

#include <QJsonDocument>

namespace tallora::testing {
namespace {

// The invoice list over the sandbox, signed in to "tenant-1", its live feed
// on the sandbox's STOMP endpoint.
class InvoiceListTest : public PosFixture {
 protected:
  void SetUp() override {
    PosFixture::SetUp();
    invoices->setLifecycleStep(std::nullopt);
    signIn(QStringLiteral("user-1"), QStringLiteral("tenant-1"));
  }

  void signIn(const QString& user, const QString& tenant) {
    awaitTask(container->read(sessionProvider)->saveSession(sandboxSession(*sandbox, user, tenant, QStringLiteral("Ana"))));
  }

  // The signed-in session with a new access token, as a refresh stores it.
  void renewToken() {
    Session renewed = container->read(sessionProvider)->state().session.value();
    renewed.accessToken = sandbox::SandboxAuth::of(*sandbox)->issueAccessToken(
        renewed.userId, renewed.tenantId, QDateTime::currentDateTimeUtc().addSecs(7200));
    awaitTask(container->read(sessionProvider)->saveSession(renewed));
  }

  // `count` invoices created through the sandbox's own route.
  void createInvoices(int count) {
    InvoiceRequest request;
    request.ptoEmissionId = QStringLiteral("ep-m1");
    request.customerId = finalConsumer().id;
    request.observation = QStringLiteral("N/A");
    request.details = {InvoiceDetailRequest{productId(1), 1, 2.5}};
    for (int i = 0; i < count; ++i) awaitTask(container->read(invoiceRepositoryProvider)->create(request, QString()));
  }

  // Watched as the page watches it: unwatched, the list is disposed at the end of the turn.
  std::shared_ptr<InvoiceListNotifier> list() {
    watching_.emplace(container->watch(invoiceListProvider));
    return container->read(invoiceListProvider);
  }

 private:
  std::optional<ProviderSubscription<std::shared_ptr<InvoiceListNotifier>>> watching_;
};

TEST_F(InvoiceListTest, AReplyForAnOlderSearchNeverReplacesTheNewerOnesRows) {
  createInvoices(3);
  auto notifier = list();
  ASSERT_TRUE(waitFor([&] { return !notifier->state().loading && notifier->state().items.size() == 3; }))
      << invoices->invoices().size() << " " << notifier->state().error.value_or(QString()).toStdString() << " " << notifier->state().items.size();
  const QString newest = notifier->state().items[0].sequential;

  invoices->holdSearches(true);
  auto older = notifier->refresh(QStringLiteral("no-such-invoice"));
  ASSERT_TRUE(waitFor([&] { return invoices->heldSearches() == 1; }));
  auto newer = notifier->refresh(newest);
  ASSERT_TRUE(waitFor([&] { return invoices->heldSearches() == 2; }));
  // The newer reply lands first; only then does the older one arrive.
  invoices->releaseHeldSearch(1);
  awaitTask(std::move(newer));
  ASSERT_EQ(notifier->state().items.size(), 1);
  invoices->releaseHeldSearch(0);
  awaitTask(std::move(older));

  EXPECT_EQ(notifier->state().query, newest);
  ASSERT_EQ(notifier->state().items.size(), 1);
  EXPECT_EQ(notifier->state().items[0].sequential, newest);
}

// The company's "/sri" topic carries the answers for every invoice: one
// invoice's history takes only its own.
TEST_F(InvoiceListTest, AnInvoicesHistoryTakesOnlyItsOwnAnswersFromTheCompanysFeed) {
  createInvoices(2);
  const QString mine = invoices->invoices()[0].value(QStringLiteral("id")).toString();
  const QString other = invoices->invoices()[1].value(QStringLiteral("id")).toString();
  const auto provider = sriResponseHistoryProvider(mine);
  auto watching = container->watch(provider);
  auto history = container->read(provider);
  ASSERT_TRUE(waitFor([&] {
    for (const auto& frame : sandbox::StompEndpoint::of(*sandbox)->received(QStringLiteral("SUBSCRIBE"))) {
      if (frame.header(QStringLiteral("destination")) == InvoiceLiveFeed::historyTopic(QStringLiteral("tenant-1"))) {
        return !history->state().loading;
      }
    }
    return false;
  }));
  const qsizetype before = history->state().items.size();

  // The other invoice is received and authorised, then this one is received:
  // one feed, in order, so when this one's answer is in, the other's came first.
  ASSERT_TRUE(invoices->advanceLifecycle(other));
  ASSERT_FALSE(invoices->advanceLifecycle(other));
  ASSERT_TRUE(invoices->advanceLifecycle(mine));
  ASSERT_TRUE(waitFor([&] { return history->state().items.size() > before; }));
  QStringList ids;
  QStringList statuses;
  for (const SriResponseHistoryItem& item : history->state().items) {
    ids << item.id.section(QStringLiteral("-r"), 0, -2);
    statuses << item.sriStatus;
  }
  EXPECT_EQ(ids.size(), before + 1);
  EXPECT_EQ(ids.count(mine), ids.size()) << ids.join(u',').toStdString();
  EXPECT_EQ(statuses.first(), "RECIBIDA");
  EXPECT_FALSE(statuses.contains(QStringLiteral("AUTORIZADO")));
}

// The invoices over the sandbox, counting the tax-authority history reads that
// came back (answered or refused): once the count moves, whoever asked has
// already taken the answer.
class CountedHistoryRepository final : public InvoiceRepository {
 public:
  explicit CountedHistoryRepository(std::shared_ptr<InvoiceRepository> inner) : inner_(std::move(inner)) {}

  int historiesBack() const { return *historiesBack_; }

  QCoro::Task<InvoicePageResult> search(QString query, int page) override { return inner_->search(query, page); }
  QCoro::Task<InvoiceDetail> getById(QString id) override { return inner_->getById(id); }
  QCoro::Task<QByteArray> getDocument(QString id, QString type) override { return inner_->getDocument(id, type); }
  QCoro::Task<> resendEmail(QString id) override { return inner_->resendEmail(id); }
  QCoro::Task<> retryAuthorization(QStringList ids) override { return inner_->retryAuthorization(ids); }
  QCoro::Task<InvoiceQuote> quote(InvoiceRequest request) override { return inner_->quote(request); }
  QCoro::Task<Invoice> create(InvoiceRequest request, QString key) override { return inner_->create(request, key); }
  QCoro::Task<QList<SriResponseHistoryItem>> getSriResponses(QString id) override {
    const std::shared_ptr<InvoiceRepository> inner = inner_;
    const std::shared_ptr<int> back = historiesBack_;
    std::optional<QList<SriResponseHistoryItem>> items;
    const std::exception_ptr failure = co_await settle(inner->getSriResponses(id), items);
    ++*back;
    if (failure) std::rethrow_exception(failure);
    QList<SriResponseHistoryItem> read = *items;
    co_return read;
  }

 private:
  std::shared_ptr<InvoiceRepository> inner_;
  std::shared_ptr<int> historiesBack_ = std::make_shared<int>(0);
};

// The history is reset for the next account at once; a read for the previous
// account still on its way lands afterwards and must show nothing of it.
TEST_F(InvoiceListTest, AHistoryReadForThePreviousAccountLandingAfterTheResetIsDropped) {
  createInvoices(1);
  const QString id = invoices->invoices()[0].value(QStringLiteral("id")).toString();
  ASSERT_TRUE(invoices->advanceLifecycle(id));  // the first company's history holds an answer
  const QString route = QStringLiteral("GET /billing/invoices/") + id + QStringLiteral("/sri-responses");
  const auto repository = std::make_shared<CountedHistoryRepository>(container->read(invoiceRepositoryProvider));
  invoices->holdReplies(route);
  auto history = std::make_shared<SriResponseHistoryNotifier>(repository, id, container->read(invoiceLiveFeedFactoryProvider),
                                                              container->read(sessionProvider)->state().session);
  ASSERT_TRUE(waitFor([&] { return invoices->heldReplies(route) == 1; }));
  invoices->stopHolding(route);

  signIn(QStringLiteral("user-1"), QStringLiteral("tenant-2"));
  history->changeSession(container->read(sessionProvider)->state().session);
  EXPECT_TRUE(history->state().items.isEmpty());
  ASSERT_TRUE(waitFor([&] { return repository->historiesBack() == 1; }));
  EXPECT_EQ(history->state().error, "Factura no encontrada");

  invoices->releaseHeldReplies(route);
  ASSERT_TRUE(waitFor([&] { return repository->historiesBack() == 2; }));
  EXPECT_TRUE(history->state().items.isEmpty()) << history->state().items.first().sriStatus.toStdString();
  EXPECT_EQ(history->state().error, "Factura no encontrada");
  EXPECT_FALSE(history->state().loading);
  history->dispose();
}

TEST_F(InvoiceListTest, ATokenRenewalKeepsPageAndQueryWhileAnotherCompanyStartsOver) {
  createInvoices(61);
  auto notifier = list();
  awaitTask(notifier->refresh(QStringLiteral("000")));
  awaitTask(notifier->goToPage(2));
  ASSERT_EQ(notifier->state().page, 2);
  const int searches = hits(QStringLiteral("GET /billing/invoices/search"));
  const int connections = sandbox::StompEndpoint::of(*sandbox)->handshakes().size();

  // The same user and company with a renewed token.
  renewToken();
  EXPECT_EQ(notifier->state().page, 2);
  EXPECT_EQ(notifier->state().query, "000");
  EXPECT_EQ(hits(QStringLiteral("GET /billing/invoices/search")), searches);
  ASSERT_TRUE(waitFor([&] { return sandbox::StompEndpoint::of(*sandbox)->handshakes().size() > connections; }));
  EXPECT_EQ(sandbox::StompEndpoint::of(*sandbox)->handshakes().last().query.queryItemValue(QStringLiteral("access_token")),
            container->read(sessionProvider)->state().session->accessToken);

  // Another company: everything starts over.
  signIn(QStringLiteral("user-1"), QStringLiteral("tenant-2"));
  EXPECT_EQ(notifier->state().page, 0);
  EXPECT_EQ(notifier->state().query, "");
}

// Signed in to the second company, none of the first's invoices shows: not the
// rows already listed, nor a new search, a detail, its RIDE or its history,
// nor the first company's live feed.
TEST_F(InvoiceListTest, AnotherCompanySeesNoneOfTheFirstsInvoices) {
  CompanySwitch companies(*container, *sandbox);
  companies.signIn(QStringLiteral("user-1"), QStringLiteral("tenant-1"));
  createInvoices(2);
  const QString firsts = invoices->invoices().first().value("id").toString();
  ASSERT_TRUE(waitFor([&] { return !list()->state().loading && list()->state().items.size() == 2; }));

  companies.toSecondCompany();
  EXPECT_TRUE(list()->state().items.isEmpty());
  awaitTask(list()->refresh(QString()));
  EXPECT_TRUE(list()->state().items.isEmpty()) << list()->state().items.size();
  const auto repository = container->read(invoiceRepositoryProvider);
  EXPECT_TRUE(failureOf(repository->getById(firsts)).contains("INVOICE_NOT_FOUND"));
  EXPECT_NE(failureOf(repository->getDocument(firsts, QStringLiteral("PDF"))), "ok");
  EXPECT_NE(failureOf(repository->getSriResponses(firsts)), "ok");

  // The first company's topic is refused to the second company's token.
  auto* stomp = sandbox::StompEndpoint::of(*sandbox);
  const QString topic = InvoiceLiveFeed::listTopic(QStringLiteral("tenant-1"));
  std::unique_ptr<InvoiceLiveFeed> feed(container->read(invoiceLiveFeedFactoryProvider)(topic, nullptr));
  feed->start(container->read(sessionProvider)->state().session->accessToken);
  ASSERT_TRUE(waitFor([&] {
    for (const auto& frame : stomp->received(QStringLiteral("SUBSCRIBE"))) {
      if (frame.header(QStringLiteral("destination")) == topic) return true;
    }
    return false;
  }));
  EXPECT_EQ(stomp->publish(topic, "{\"invoiceId\":\"x\",\"status\":\"AUTORIZADO\"}"), 0);
}

// The session's token expired on the server and the feed dropped: it comes
// back with a renewed token, not the one it started with.
TEST_F(InvoiceListTest, AfterTheTokenExpiresADroppedFeedComesBackWithTheRenewedToken) {
  const auto session = container->read(sessionProvider);
  const QString first = session->state().session->accessToken;
  auto* stomp = sandbox::StompEndpoint::of(*sandbox);
  std::unique_ptr<InvoiceLiveFeed> feed(
      container->read(invoiceLiveFeedFactoryProvider)(InvoiceLiveFeed::listTopic(QStringLiteral("tenant-1")), nullptr));
  feed->start(first);
  ASSERT_TRUE(waitFor([&] { return feed->isLive(); }));

  ChannelSession::expireAccessTokens(*sandbox);
  stomp->dropConnections();
  ASSERT_TRUE(waitFor([&] { return !feed->isLive(); }));
  clock.advance(InvoiceLiveFeed::kReconnectDelay);
  // Refused, renewed once, and tried again after a longer delay.
  ASSERT_TRUE(waitFor([&] {
    return sandbox->hits(QStringLiteral("POST /auth/refresh-token")) == 1 &&
           clock.pendingDelays().contains(2 * InvoiceLiveFeed::kReconnectDelay);
  }));
  const QString renewed = session->state().session->accessToken;
  ASSERT_NE(renewed, first);
  clock.advance(2 * InvoiceLiveFeed::kReconnectDelay);
  ASSERT_TRUE(waitFor([&] { return feed->isLive(); }));
  EXPECT_EQ(stomp->handshakes().size(), 3);
  EXPECT_EQ(stomp->handshakes().last().headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer ") + renewed);

  QList<QJsonObject> events;
  QObject::connect(feed.get(), &InvoiceLiveFeed::eventReceived, [&](const QJsonObject& event) { events << event; });
  ASSERT_TRUE(waitFor([&] {
    return stomp->publish(InvoiceLiveFeed::listTopic(QStringLiteral("tenant-1")), R"({"invoiceId":"x"})") == 1;
  }));
  ASSERT_TRUE(waitFor([&] { return events.size() == 1; }));
}

// The feed's address carries the token: no log line shows it, through a
// connection, a dropped one, its reconnect and a refused handshake.
TEST_F(InvoiceListTest, TheLiveFeedNeverLogsItsToken) {
  const QString token = container->read(sessionProvider)->state().session->accessToken;
  auto* stomp = sandbox::StompEndpoint::of(*sandbox);
  LogCapture logs;
  std::unique_ptr<InvoiceLiveFeed> feed(
      container->read(invoiceLiveFeedFactoryProvider)(InvoiceLiveFeed::listTopic(QStringLiteral("tenant-1")), nullptr));
  feed->start(token);
  ASSERT_TRUE(waitFor([&] { return feed->isLive(); }));
  stomp->dropConnections();
  ASSERT_TRUE(waitFor([&] { return !feed->isLive(); }));
  clock.advance(InvoiceLiveFeed::kReconnectDelay);
  ASSERT_TRUE(waitFor([&] { return feed->isLive(); }));
  stomp->refuseHandshakes(401);
  stomp->dropConnections();
  ASSERT_TRUE(waitFor([&] { return !feed->isLive(); }));
  clock.advance(InvoiceLiveFeed::kReconnectDelay);
  ASSERT_TRUE(waitFor([&] { return stomp->handshakes().size() == 3 && stomp->handshakes().last().status == 401; }));
  stomp->refuseHandshakes(0);
  feed.reset();

  ASSERT_TRUE(logs.contains(QStringLiteral("access_token=***")));
  for (const QString& line : logs.lines()) EXPECT_FALSE(line.contains(token)) << line.toStdString();
}

}  // namespace
}  // namespace tallora::testing
