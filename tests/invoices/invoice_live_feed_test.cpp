/*
 * Drives the live feed against a local TCP server that accepts sockets and never answers. The
 * fixture signs a session in, points the feed at the server's port and keeps each accepted socket,
 * so the size of that list counts the connection attempts. Sockets move in real time and are
 * awaited with waitFor, while time limits and retry delays move only when the manual clock is
 * advanced.
 */
#include "core/realtime/stomp_client.h"
#include "core/storage/in_memory_secure_store.h"
#include "core/storage/secure_storage_service.h"
#include "features/billing/invoice/data/datasources/invoice_live_feed.h"
#include "platform/dotenv/dot_env.h"
#include "support/channel_session.h"
#include "support/manual_clock.h"
#include "support/sandbox_fixture.h"
#include "support/sandbox_http_stack.h"
#include "support/wait_for.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;
using Delays = QList<std::chrono::milliseconds>;

// The feed against a server that takes the socket and never says a word.
class InvoiceLiveFeedTest : public SandboxFixture {
 protected:
  void SetUp() override {
    SandboxFixture::SetUp();
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // One signal may stand for several waiting sockets, so the loop runs until the queue gives
    // null.
    QObject::connect(&silent, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = silent.nextPendingConnection()) accepted.append(socket);
    });
    http = std::make_unique<SandboxHttpStack>(sandbox->baseUrl(), storage, clock);
    session = std::make_unique<ChannelSession>(storage, http->refreshService);
    token = session->signIn(*sandbox, QStringLiteral("tenant-1"), QStringLiteral("user-1"));
    // The port is known only once the server listens, so listen must come first.
    feed = std::make_unique<InvoiceLiveFeed>(QStringLiteral("ws://127.0.0.1:%1").arg(silent.serverPort()),
                                             InvoiceLiveFeed::listTopic(QStringLiteral("tenant-1")), session->tokens,
                                             clock);
  }
  void TearDown() override {
    // The feed was built on the session's tokens, so it goes before the session.
    feed.reset();
    session.reset();
    DotEnv::clear();
  }

  ManualClock clock;
  QTcpServer silent;
  QList<QTcpSocket*> accepted;
  std::shared_ptr<SecureStorageService> storage =
      std::make_shared<SecureStorageServiceImpl>(std::make_shared<InMemorySecureStore>());
  std::unique_ptr<SandboxHttpStack> http;
  std::unique_ptr<ChannelSession> session;
  QString token;
  std::unique_ptr<InvoiceLiveFeed> feed;
};

// Each attempt is given up after the STOMP client's connect time limit and
// tried again later and later; a restart of the feed starts the back-off over.
TEST_F(InvoiceLiveFeedTest, ASilentServerIsGivenUpAndRetriedAndARestartStartsTheBackOffOver) {
  const std::chrono::milliseconds limit = StompClient::Options{}.connectTimeout;
  feed->start(token);
  for (const auto delay : {5s, 10s, 20s}) {
    SCOPED_TRACE(delay.count());
    const qsizetype attempt = accepted.size() + 1;
    ASSERT_TRUE(waitFor([&] { return accepted.size() == attempt; }));
    // The connect limit must be the only timer waiting; a leftover retry timer would show here as
    // a second entry.
    EXPECT_EQ(clock.pendingDelays(), Delays{limit});
    clock.advance(limit);
    ASSERT_TRUE(waitFor([&] { return clock.pendingDelays() == Delays{delay}; }));
    EXPECT_FALSE(feed->isLive());
    clock.advance(delay);
  }
  // Three rounds opened three sockets, and the last advance of 20 s brings the fourth.
  ASSERT_TRUE(waitFor([&] { return accepted.size() == 4; }));

  feed->start(token);
  ASSERT_TRUE(waitFor([&] { return accepted.size() == 5; }));
  clock.advance(limit);
  // After waits of 5, 10 and 20 s, the first failure since the restart waits kReconnectDelay
  // again.
  ASSERT_TRUE(waitFor([&] { return clock.pendingDelays() == Delays{InvoiceLiveFeed::kReconnectDelay}; }));
}

}  // namespace
}  // namespace tallora::testing
