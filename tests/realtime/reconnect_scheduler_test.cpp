#include "core/realtime/channel_token_source.h"
#include "core/realtime/reconnect_scheduler.h"
#include "core/realtime/stomp_client.h"
#include "support/manual_clock.h"
#include "sandbox_api/stomp_endpoint.h"
#include "support/sandbox_fixture.h"

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

TEST(ReconnectSchedulerTest, RunsAfterTheDelayUnlessStoppedOrReplaced) {
  testing::ManualClock clock;
  ReconnectScheduler scheduler(5000ms, clock);
  int runs = 0;

  scheduler.schedule([&] { ++runs; });
  clock.advance(4999ms);
  EXPECT_EQ(runs, 0);
  clock.advance(1ms);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(scheduler.isPending());

  scheduler.schedule([&] { ++runs; });
  scheduler.stop();
  scheduler.schedule([&] { ++runs; });
  scheduler.advance();
  clock.advance(10000ms);
  EXPECT_EQ(runs, 1);
}

// Each try that did not reach the server waits twice as long as the one
// before, never more than a minute: uncapped, the ninth would wait 21 minutes.
// A restart (a new generation) starts over at the first delay.
TEST(ReconnectSchedulerTest, BacksOffUpToAMinuteAndARestartStartsOver) {
  using std::chrono::seconds;
  testing::ManualClock clock;
  ReconnectScheduler scheduler(5000ms, clock);
  int runs = 0;
  const QList<seconds> ladder = {seconds(5),  seconds(10), seconds(20), seconds(40), seconds(60),
                                 seconds(60), seconds(60), seconds(60), seconds(60), seconds(60)};
  for (qsizetype attempt = 0; attempt < ladder.size(); ++attempt) {
    SCOPED_TRACE(attempt + 1);
    scheduler.schedule([&] { ++runs; });
    EXPECT_EQ(clock.pendingDelays(), QList<std::chrono::milliseconds>{ladder[attempt]});
    clock.advance(ladder[attempt]);
    EXPECT_EQ(runs, attempt + 1);
  }

  scheduler.advance();
  scheduler.schedule([&] { ++runs; });
  EXPECT_EQ(clock.pendingDelays(), QList<std::chrono::milliseconds>{seconds(5)});
  scheduler.connected();
  clock.advance(seconds(5));
  scheduler.schedule([&] { ++runs; });
  EXPECT_EQ(clock.pendingDelays(), QList<std::chrono::milliseconds>{seconds(5)});
}

TEST(ReconnectSchedulerTest, GuardedCallbacksOfAnOldGenerationDoNothing) {
  ReconnectScheduler scheduler(5000ms);
  QStringList calls;
  auto first = scheduler.guarded([&](const QString& what) { calls << u"first "_s + what; });
  scheduler.advance();
  auto second = scheduler.guarded([&](const QString& what) { calls << u"second "_s + what; });

  first(u"late"_s);
  second(u"current"_s);
  EXPECT_EQ(calls, QStringList{u"second current"_s});
}

// A session's tokens as a channel sees them: the renewal answers at once with
// `renewal` (the refused token: no renewal could be had now).
class FakeTokens final : public ChannelTokenSource {
 public:
  QString currentToken() const override { return current; }
  QCoro::Task<QString> renewRefused(QString) override {
    ++renewals;
    if (!renewal.isNull()) current = renewal;
    const QString next = current;  // never `co_return` a member: it would be moved out
    co_return next;
  }
  void watchChanges(QObject* context, std::function<void()> changed) override {
    watchers.append({context, std::move(changed)});
  }
  // The session changed (a renewal, another window, a sign-out): its watchers hear it.
  void change(const QString& token) {
    current = token;
    for (const auto& [context, changed] : QList(watchers)) {
      if (context) changed();
    }
  }

  QString current = u"t0"_s;
  QString renewal;  // null: the renewal keeps the current token
  int renewals = 0;
  QList<std::pair<QPointer<QObject>, std::function<void()>>> watchers;
};

// Refused three times while no renewal could be had, the channel backs off to
// 40 s; however the session then comes to hold another token, the channel
// reconnects at once. A change that keeps the refused token (the session's
// recovery flag, say) does not: it would be refused again, in a loop.
TEST(ReconnectSchedulerTest, ARefusedChannelReconnectsAsSoonAsTheSessionHoldsAnotherToken) {
  enum class Arrives { byTheRenewal, byAChange };
  for (const Arrives arrives : {Arrives::byTheRenewal, Arrives::byAChange}) {
    SCOPED_TRACE(static_cast<int>(arrives));
    testing::ManualClock clock;
    ReconnectScheduler scheduler(5000ms, clock);
    const auto tokens = std::make_shared<FakeTokens>();
    QStringList tried;
    const auto reconnect = [&] { tried << tokens->currentToken(); };
    for (const auto delay : {5s, 10s, 20s}) {
      scheduler.renewThenSchedule(tokens, u"t0"_s, reconnect);
      ASSERT_EQ(clock.pendingDelays(), QList<std::chrono::milliseconds>{delay});
      clock.advance(delay);
    }
    ASSERT_EQ(tried, QStringList(3, u"t0"_s));

    if (arrives == Arrives::byTheRenewal) tokens->renewal = u"t1"_s;
    scheduler.renewThenSchedule(tokens, u"t0"_s, reconnect);
    if (arrives == Arrives::byAChange) {
      ASSERT_EQ(clock.pendingDelays(), QList<std::chrono::milliseconds>{40s});
      tokens->change(u"t0"_s);
      EXPECT_EQ(tried.size(), 3);
      EXPECT_TRUE(scheduler.isPending());
      tokens->change(u"t1"_s);
    }
    EXPECT_EQ(tried.size(), 4);
    EXPECT_EQ(tried.last(), u"t1"_s);
    EXPECT_FALSE(scheduler.isPending());
    clock.advance(60s);
    EXPECT_EQ(tried.size(), 4);
  }
}

// A fresh token refused too: the server refuses more than a stale token, and
// every try waits the back-off, each with a renewed token, until the channel
// reaches the server again.
TEST(ReconnectSchedulerTest, AFreshTokenRefusedTooWaitsTheBackOff) {
  testing::ManualClock clock;
  ReconnectScheduler scheduler(5000ms, clock);
  const auto tokens = std::make_shared<FakeTokens>();
  int tries = 0;
  const auto reconnect = [&] { ++tries; };
  const auto refusedWith = [&](const QString& token) {
    tokens->renewal = token + u"+"_s;
    scheduler.renewThenSchedule(tokens, token, reconnect);
  };

  refusedWith(u"t0"_s);
  EXPECT_EQ(tries, 1);  // at once with t0+
  for (const auto delay : {5s, 10s}) {
    refusedWith(tokens->current);
    ASSERT_EQ(clock.pendingDelays(), QList<std::chrono::milliseconds>{delay});
    tokens->change(u"other"_s);  // no shortcut either
    EXPECT_TRUE(scheduler.isPending());
    clock.advance(delay);
  }
  EXPECT_EQ(tries, 3);

  scheduler.connected();
  refusedWith(tokens->current);
  EXPECT_EQ(tries, 4);
}

// A new generation drops the watch of the old one's refusal: kept, the watch
// would take the new generation's pending reconnect and leave the channel down.
TEST(ReconnectSchedulerTest, ANewGenerationDropsTheTokenWatch) {
  testing::ManualClock clock;
  ReconnectScheduler scheduler(5000ms, clock);
  const auto tokens = std::make_shared<FakeTokens>();
  QStringList runs;
  scheduler.renewThenSchedule(tokens, u"t0"_s, [&] { runs << u"old"_s; });
  ASSERT_TRUE(scheduler.isPending());

  scheduler.advance();
  scheduler.schedule([&] { runs << u"new"_s; });
  tokens->change(u"t1"_s);
  EXPECT_TRUE(scheduler.isPending());
  clock.advance(5s);
  EXPECT_EQ(runs, QStringList{u"new"_s});
}

// The policy a live channel builds: reconnect 5 s after every drop, stop for good on a refused token.
class ReconnectingClientTest : public testing::SandboxFixture {
 protected:
  void SetUp() override {
    SandboxFixture::SetUp();
    stomp = sandbox::StompEndpoint::of(*sandbox);
    stomp->setHeartBeat(0, 0);
    stomp->setChecksSessions(false);  // the reconnection alone
    start();
  }

  void start() {
    scheduler.advance();
    QObject::connect(&client, &StompClient::connected, &scheduler, scheduler.guarded([this](const StompFrame&) { ++connections; }));
    QObject::connect(&client, &StompClient::errorOccurred, &scheduler,
                     scheduler.guarded([this](const StompError& error) {
                       if (error.isAuthRefusal()) scheduler.stop();
                     }));
    QObject::connect(&client, &StompClient::disconnected, &scheduler,
                     scheduler.guarded([this] { scheduler.schedule([this] { open(); }); }));
    open();
  }

  void open() { client.open(QNetworkRequest(QUrl(stomp->url(u"/ws/taxpayer"_s)))); }

  testing::ManualClock clock;
  StompClient client{StompClient::Options{.outgoingHeartBeat = 0ms, .incomingHeartBeat = 0ms, .clock = &clock}};
  ReconnectScheduler scheduler{5000ms, clock};
  sandbox::StompEndpoint* stomp = nullptr;
  int connections = 0;
};

TEST_F(ReconnectingClientTest, ReconnectsFiveSecondsAfterADrop) {
  ASSERT_TRUE(QTest::qWaitFor([&] { return connections == 1; }, 5000));
  stomp->dropConnections();
  ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler.isPending(); }, 5000));

  clock.advance(4999ms);
  EXPECT_EQ(stomp->handshakes().size(), 1);
  clock.advance(1ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return connections == 2; }, 5000));
  EXPECT_EQ(stomp->handshakes().size(), 2);
}

TEST_F(ReconnectingClientTest, StopsWhenTheTokenIsRefused) {
  ASSERT_TRUE(QTest::qWaitFor([&] { return connections == 1; }, 5000));
  stomp->refuseHandshakes(401);
  stomp->dropConnections();
  ASSERT_TRUE(QTest::qWaitFor([&] { return scheduler.isPending(); }, 5000));
  clock.advance(5000ms);
  ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == StompClient::State::disconnected; }, 5000));

  EXPECT_FALSE(scheduler.isPending());
  clock.advance(60000ms);
  EXPECT_EQ(stomp->handshakes().size(), 2);
  EXPECT_EQ(stomp->handshakes().last().status, 401);
}

}  // namespace
}  // namespace tallora
