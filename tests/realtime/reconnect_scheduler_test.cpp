#include "core/realtime/reconnect_scheduler.h"
#include "core/realtime/stomp_client.h"
#include "support/manual_clock.h"
#include "sandbox_api/stomp_endpoint.h"
#include "support/sandbox_fixture.h"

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
