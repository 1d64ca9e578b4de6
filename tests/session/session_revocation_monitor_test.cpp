/*
 * Exercises the parser that spots a revocation in a server-sent event stream, the monitor that
 * keeps such a stream open for the signed-in user, and the same monitor as the app's providers
 * wire it. Parser tests feed byte chunks directly, while monitor tests go through the HTTP client
 * to a sandbox that pushes or ends the stream. Delays run on a manual clock and the network runs
 * in real time, so a test first waits until the expected delay is pending and only then advances
 * the clock.
 */
#include "core/auth/session_event_parser.h"
#include "core/errors/app_errors.h"
#include "core/auth/session_revocation_monitor.h"
#include "core/network/http/http_client.h"
#include "core/network/http/http_stream.h"
#include "support/manual_clock.h"
#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/session_events.h"
#include "core/auth/session_providers.h"
#include "core/time/clock_provider.h"
#include "platform/dotenv/dot_env.h"
#include "support/app_container.h"
#include "support/await_task.h"
#include "support/channel_session.h"
#include "support/sandbox_sessions.h"
#include "support/sandbox_fixture.h"
#include "support/wait_for.h"


#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::awaitTask;
using testing::ManualClock;
using testing::waitFor;

// `feed` answers true for the chunk that completes a revocation, which takes the blank line after
// it. In "split across chunks" the name is complete after the second chunk, but only the third
// brings the line end and the blank line, hence false, false, true. Spaces around the line are
// ignored, one inside it is not. The last case parts the two bytes of one UTF-8 character, and the
// event behind it is still found.
TEST(SessionEventParserTest, OnlyACompleteRevocationEventCounts) {
  const struct {
    const char* name;
    std::vector<QByteArray> chunks;
    // One result per chunk, read with the same index as `chunks`, so both lists need the same
    // length.
    std::vector<bool> expected;
  } cases[] = {
      {"exact line", {"event:USER_STATUS_CHANGED\n\n"}, {true}},
      {"blanks around the line", {"  event:USER_STATUS_CHANGED \r\n\r\n"}, {true}},
      {"blank inside the line", {"event: USER_STATUS_CHANGED\n\n"}, {false}},
      {"other event", {"event:PING\ndata:x\n\n"}, {false}},
      {"not ended yet", {"event:USER_STATUS_CHANGED\n", "data:1\n", "\n"}, {false, false, true}},
      {"split across chunks", {"event:USER_STA", "TUS_CHANGED\r", "\n\r\n"}, {false, false, true}},
      {"two events in one chunk", {"event:USER_STATUS_CHANGED\n\nevent:USER_STATUS_CHANGED\n\n"}, {true}},
      {"character split across chunks", {"data:\xc3", "\xa1\n\nevent:USER_STATUS_CHANGED\n\n"}, {false, true}},
  };
  for (const auto& c : cases) {
    // A new parser for each case, since an unfinished line or event carries over from one `feed`
    // to the next.
    SessionEventParser parser;
    for (size_t i = 0; i < c.chunks.size(); ++i) {
      EXPECT_EQ(parser.feed(c.chunks[i]), c.expected[i]) << c.name << " chunk " << i;
    }
  }
}

// The revoking event's data may say why; only a short text of that event counts.
TEST(SessionEventParserTest, TheRevokingEventsMessageIsItsReason) {
  // Left without its closing blank line, so that each case can add data to the same event before
  // ending it.
  const QByteArray event = "event:USER_STATUS_CHANGED\n";
  const struct {
    const char* name;
    QByteArray chunk;
    // Empty when the message is absent, not a text or too long. In "spaced out" the JSON newline
    // and the space after it become one space, and the ends are trimmed.
    QString reason;
  } cases[] = {
      {"message", event + "data:{\"status\":\"BLOCKED\",\"message\":\"Tu cuenta está bloqueada.\"}\n\n",
       QStringLiteral("Tu cuenta está bloqueada.")},
      {"spaced out", event + "data: {\"message\":\"  Cuenta\\n deshabilitada \"}\r\n\r\n",
       QStringLiteral("Cuenta deshabilitada")},
      {"no data", event + "\n", QString()},
      {"not JSON", event + "data:bloqueada\n\n", QString()},
      {"not a text", event + "data:{\"message\":12}\n\n", QString()},
      {"too long", event + "data:{\"message\":\"" + QByteArray(400, 'x') + "\"}\n\n", QString()},
      {"another event's data", "event:PING\ndata:{\"message\":\"otro\"}\n\n" + event + "\n", QString()},
  };
  for (const auto& c : cases) {
    SessionEventParser parser;
    // An unusable message does not hold back the revocation: the event counts in each case and
    // only its reason is empty.
    EXPECT_TRUE(parser.feed(c.chunk)) << c.name;
    EXPECT_EQ(parser.revocationReason(), c.reason) << c.name;
  }
}

// An 8 MiB line or event trickled in is refused early, and what the parser
// keeps never outgrows one line.
TEST(SessionEventParserTest, RefusesAnOverLongLineOrEventWithoutGrowingItsBuffer) {
  const SessionEventParser::Limits limits;
  const struct {
    const char* name;
    // Both pieces are 4096 bytes. The first never ends its line; the second is a whole line of 5 +
    // 4090 + 1 bytes, so what grows without end is the event and not the line.
    QByteArray piece;
    qsizetype limit;
  } cases[] = {
      {"one endless line", QByteArray(4096, 'x'), limits.maxLineBytes},
      {"an endless event of short lines", QByteArray("data:").append(QByteArray(4090, 'y')).append('\n'),
       limits.maxEventBytes},
  };
  for (const auto& c : cases) {
    SessionEventParser parser;
    // Opens an event that would count if it ended. The pieces never bring a blank line, so `feed`
    // must stay false until it throws.
    parser.feed("event:USER_STATUS_CHANGED\n");
    qsizetype fed = 0;
    bool refused = false;
    // The 8 MiB bound only ends the loop when nothing is refused; the check on `refused` then
    // fails.
    while (fed < 8 * 1024 * 1024 && !refused) {
      try {
        EXPECT_FALSE(parser.feed(c.piece)) << c.name;
      } catch (const FormatException&) {
        refused = true;
      }
      // The refused piece is counted too, which is part of why the check on `fed` allows two
      // pieces beyond the limit.
      fed += c.piece.size();
      EXPECT_LE(parser.bufferedBytes(), limits.maxLineBytes + 1) << c.name;
    }
    EXPECT_TRUE(refused) << c.name;
    EXPECT_LE(fed, c.limit + 2 * c.piece.size()) << c.name;
    EXPECT_EQ(parser.bufferedBytes(), 0) << c.name;
    // The stream stays refused; a new connection starts from scratch.
    EXPECT_THROW(parser.feed("\n\n"), FormatException) << c.name;
    parser.reset();
    // `reset` also forgets the revocation line fed before the refusal, so this blank line ends
    // nothing.
    EXPECT_FALSE(parser.feed("\n\n")) << c.name;
    EXPECT_TRUE(parser.feed("event:USER_STATUS_CHANGED\n\n")) << c.name;
  }
}

// The monitor over the real HTTP stack and the sandbox's event stream.
class SessionRevocationMonitorTest : public testing::SandboxFixture {
 protected:
  // The base class goes first because the client needs the sandbox's URL. The monitor is given
  // four things: how to open a stream, how to read the current state, what to do on a revocation,
  // and a clock. The state is read from the field at the time of the call, so a test can change it
  // without calling `sync`.
  void SetUp() override {
    SandboxFixture::SetUp();
    client = std::make_shared<HttpClient>(HttpClientOptions{.baseUrl = sandbox->baseUrl()});
    monitor = std::make_unique<SessionRevocationMonitor>(
        [this](QString userId) {
          streamRequests += 1;
          const QString token = tokenFor(userId);
          return open(client, token, userId);
        },
        [this] { return state; },
        [this](const QString& reason) {
          logouts += 1;
          lastReason = reason;
        },
        clock);
  }

  // Takes its arguments by value and is static: a coroutine keeps its parameters in its own frame,
  // so after suspending it depends neither on the caller's locals nor on the fixture.
  static QCoro::Task<std::shared_ptr<HttpStream>> open(std::shared_ptr<HttpClient> http, QString token,
                                                       QString userId) {
    HttpRequestOptions options;
    options.headers.set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + token);
    // Hands the body over while it is still arriving; an event stream stays open, so waiting for
    // the whole reply would not return.
    options.replyType = HttpReplyType::stream;
    const HttpResponse reply = co_await http->get(SessionRevocationMonitor::streamPath(userId), options);
    co_return std::shared_ptr<HttpStream>(reply.stream);
  }

  QString tokenFor(const QString& userId) const {
    return sandbox::SandboxAuth::of(*sandbox)->issueAccessToken(userId, QStringLiteral("tenant-1"),
                                                                QDateTime::currentDateTimeUtc().addSecs(600));
  }

  // Fills in only the user id, as the token for the request comes from `tokenFor`.
  static SessionState signedIn(const QString& userId) {
    Session session;
    session.userId = userId;
    return SessionState{.session = session, .isAuthenticated = true, .isInitialized = true};
  }

  sandbox::SessionEvents& events() { return *sandbox::SessionEvents::of(*sandbox); }

  // Only the 5-second reconnect is pending (the idle check ended with its stream).
  bool reconnectPending() {
    return clock.pendingDelays() ==
           QList<std::chrono::milliseconds>{SessionRevocationMonitor::kReconnectDelay};
  }

  // Members are destroyed in reverse order, so the clock and the client declared here outlive the
  // monitor that was given them.
  ManualClock clock;
  std::shared_ptr<HttpClient> client;
  std::unique_ptr<SessionRevocationMonitor> monitor;
  SessionState state;
  int logouts = 0;
  QString lastReason;
  int streamRequests = 0;  // counted as the monitor asks, before anything reaches the sandbox
};

TEST_F(SessionRevocationMonitorTest, RevocationEventSignsOutOnce) {
  state = signedIn("u-1");
  awaitTask(monitor->sync(state));
  ASSERT_TRUE(waitFor([&] { return events().isOpen("u-1"); }));
  ASSERT_TRUE(events().push("u-1", "event:USER_STATUS_CHANGED\n"));  // the event has not ended yet
  // Ends the first event and brings a second whole one, yet this chunk adds a single sign-out.
  events().push("u-1", "\nevent:USER_STATUS_CHANGED\n\n");
  // The callback only counts and `state` stays signed in, so the stream remains open for the
  // pushes that follow.
  ASSERT_TRUE(waitFor([&] { return logouts >= 1; }));
  // The stream is read in order: once a later event has signed out, every
  // earlier chunk has been read, and each counted once at most (the chunk's
  // parsing stops at its first revocation).
  events().push("u-1", "event:USER_STATUS_CHANGED\n\n");
  ASSERT_TRUE(waitFor([&] { return logouts >= 2; }));
  EXPECT_EQ(logouts, 2);
  EXPECT_EQ(lastReason, "");

  // The sandbox says why, as the server does when an owner blocks the user.
  events().pushStatusChanged("u-1", QStringLiteral("BLOCKED"), QStringLiteral("Tu cuenta está bloqueada."));
  ASSERT_TRUE(waitFor([&] { return logouts >= 3; }));
  EXPECT_EQ(lastReason, "Tu cuenta está bloqueada.");
}

// A sign-in publishes several states within milliseconds, each before the
// stream has answered: one request, not one per state.
TEST_F(SessionRevocationMonitorTest, StatesInARowWhileTheStreamOpensOpenItOnce) {
  state = signedIn("u-1");
  // All three calls are started before the first is awaited, so the later two run while the first
  // request is still under way.
  auto first = monitor->sync(state);
  auto second = monitor->sync(state);
  auto third = monitor->sync(state);
  awaitTask(std::move(first));
  awaitTask(std::move(second));
  awaitTask(std::move(third));
  ASSERT_TRUE(waitFor([&] { return events().isOpen("u-1"); }));
  EXPECT_EQ(events().opened("u-1"), 1);
  // Hits count requests and `opened` counts streams, so a surplus request would show here even if
  // it never became a stream.
  EXPECT_EQ(sandbox->hits(QStringLiteral("GET ") + SessionRevocationMonitor::streamPath("u-1")), 1);
}

TEST_F(SessionRevocationMonitorTest, CleanEndReconnectsAfterFiveSecondsOnlyForTheSameUser) {
  state = signedIn("u-1");
  awaitTask(monitor->sync(state));
  ASSERT_TRUE(waitFor([&] { return events().isOpen("u-1"); }));
  events().finish("u-1");
  // The delay must be pending before the clock moves; one that starts after `advance` would count
  // from the new time and not fire.
  ASSERT_TRUE(waitFor([&] { return reconnectPending(); }));
  clock.advance(std::chrono::seconds(5));
  ASSERT_TRUE(waitFor([&] { return events().opened("u-1") == 2; }));

  events().finish("u-1");
  ASSERT_TRUE(waitFor([&] { return reconnectPending(); }));
  // `sync` is deliberately not called: the monitor has to look at the state itself when the delay
  // ends.
  state = SessionState{.isInitialized = true};  // signed out meanwhile
  clock.advance(std::chrono::seconds(5));
  // A reconnect would have asked for the stream inside `advance`.
  EXPECT_EQ(streamRequests, 2);
  EXPECT_EQ(events().opened("u-1"), 2);
}

TEST_F(SessionRevocationMonitorTest, AccountSwitchMovesTheStreamAndSignOutClosesIt) {
  state = signedIn("u-1");
  awaitTask(monitor->sync(state));
  ASSERT_TRUE(waitFor([&] { return events().isOpen("u-1"); }));
  state = signedIn("u-2");
  awaitTask(monitor->sync(state));
  ASSERT_TRUE(waitFor([&] { return events().isOpen("u-2"); }));
  // The old stream is closed: nothing of it can reach the app.
  ASSERT_TRUE(waitFor([&] { return !events().isOpen("u-1"); }));
  // A push returns false when the user has no open stream.
  EXPECT_FALSE(events().pushStatusChanged("u-1"));
  EXPECT_EQ(logouts, 0);

  state = SessionState{.isInitialized = true};
  awaitTask(monitor->sync(state));
  // The monitor lets go of the stream at once, but the sandbox notices the closed connection
  // later, hence the wait below.
  EXPECT_FALSE(monitor->isStreaming());
  ASSERT_TRUE(waitFor([&] { return !events().isOpen("u-2"); }));
  EXPECT_FALSE(events().pushStatusChanged("u-2"));
  EXPECT_EQ(logouts, 0);
  // One request for each user: neither the switch nor the sign-out led to a retry.
  EXPECT_EQ(streamRequests, 2);
}

TEST_F(SessionRevocationMonitorTest, SilentStreamCountsAsDroppedAfterTheIdleTimeout) {
  using std::chrono::seconds;
  state = signedIn("u-1");
  awaitTask(monitor->sync(state));
  ASSERT_TRUE(waitFor([&] { return events().isOpen("u-1"); }));
  EXPECT_EQ(clock.pendingDelays(), QList<std::chrono::milliseconds>{SessionRevocationMonitor::kIdleTimeout});

  // Anything that arrives counts as life: the check sleeps again for the rest.
  clock.advance(seconds(60));
  events().push("u-1", ":keep-alive\nevent:USER_STATUS_CHANGED\n\n");
  // Proves that the chunk was read while the clock stood at 60 s, before the clock moves on.
  ASSERT_TRUE(waitFor([&] { return logouts == 1; }));
  // At 90 s the first check wakes, finds the last chunk only 30 s old and sleeps for the remaining
  // 60 s, until 150 s.
  clock.advance(seconds(30));
  EXPECT_EQ(clock.pendingDelays(), QList<std::chrono::milliseconds>{seconds(60)});

  clock.advance(seconds(60));  // 90 s of silence since the last chunk
  ASSERT_TRUE(waitFor([&] { return !events().isOpen("u-1"); }));
  ASSERT_TRUE(waitFor([&] { return reconnectPending(); }));
  clock.advance(SessionRevocationMonitor::kReconnectDelay);
  ASSERT_TRUE(waitFor([&] { return events().isOpen("u-1") && events().opened("u-1") == 2; }));
}

TEST_F(SessionRevocationMonitorTest, OverLongLineDropsTheStreamAndReconnects) {
  state = signedIn("u-1");
  awaitTask(monitor->sync(state));
  ASSERT_TRUE(waitFor([&] { return events().isOpen("u-1"); }));
  // The revocation line is complete, but the 70 KiB data line after it has no end. The line limit
  // drops the stream before the event is finished, so no sign-out follows.
  events().push("u-1", "event:USER_STATUS_CHANGED\ndata:" + QByteArray(70 * 1024, 'x'));
  ASSERT_TRUE(waitFor([&] { return !events().isOpen("u-1"); }));
  ASSERT_TRUE(waitFor([&] { return reconnectPending(); }));
  clock.advance(SessionRevocationMonitor::kReconnectDelay);
  ASSERT_TRUE(waitFor([&] { return events().opened("u-1") == 2; }));
  EXPECT_EQ(logouts, 0);
}

// A server that keeps failing is asked less and less often; a stream that
// opens starts the back-off over.
TEST_F(SessionRevocationMonitorTest, RefusedStreamIsRetriedLessAndLessOften) {
  using std::chrono::seconds;
  sandbox->setFault("/auth/sessions/stream/", sandbox::Fault::serverError);
  state = signedIn("u-1");
  awaitTask(monitor->sync(state));
  // The wait doubles after each refusal. The fault is cleared just before the 40 s delay ends, so
  // the request it triggers succeeds: the first request plus four retries make the five counted
  // below.
  for (const auto delay : {seconds(5), seconds(10), seconds(20), seconds(40)}) {
    ASSERT_TRUE(waitFor([&] { return clock.pendingDelays() == QList<std::chrono::milliseconds>{delay}; }))
        << delay.count();
    if (delay == seconds(40)) sandbox->clearFaults();
    clock.advance(delay);
  }
  ASSERT_TRUE(waitFor([&] { return events().isOpen("u-1"); }));
  EXPECT_EQ(streamRequests, 5);

  events().finish("u-1");
  // The next wait is 5 s again instead of going on from 40 s.
  ASSERT_TRUE(waitFor([&] { return reconnectPending(); }));
}

// As the app wires it: the stream's requests go through the HTTP client's
// authentication, so after the session's token expired on the server, a
// dropped stream comes back with a renewed token.
class SessionEventStreamWiringTest : public testing::SandboxFixture {
 protected:
  // The sandbox's address is loaded before the container exists, so whatever the container builds
  // finds it. The container's clock is the fixture's own, which lets the test control the
  // reconnect.
  void SetUp() override {
    SandboxFixture::SetUp();
    DotEnv::loadFromString(QStringLiteral("API_BASE_URL=") + sandbox->baseUrl());
    container = testing::appContainer();
    container->overrideProvider(clockProvider, [this](Ref&) -> Clock* { return &clock; });
  }
  void TearDown() override {
    // The container goes first, while the clock it points to and the settings are still there.
    container.reset();
    DotEnv::clear();
  }

  // Later requests overwrite earlier ones, so this is the token of the latest stream request, or
  // empty if there was none.
  QString streamToken(const QString& userId) const {
    QString token;
    for (const auto& request : sandbox->requests()) {
      if (request.path == SessionRevocationMonitor::streamPath(userId)) token = request.bearerToken();
    }
    return token;
  }

  // Starts at wall-clock time, so that it can be compared with token expiry dates taken from real
  // time.
  ManualClock clock{ManualClock::wallClockSecond()};
  std::unique_ptr<ProviderContainer> container;
};

TEST_F(SessionEventStreamWiringTest, AfterTheTokenExpiresADroppedStreamComesBackWithTheRenewedToken) {
  const auto session = container->read(sessionProvider);
  awaitTask(session->saveSession(testing::sandboxSession(*sandbox, "u-1", "tenant-1", "Ana")));
  const QString first = session->state().session->accessToken;
  // Nothing here calls `sync`: watching the provider is what gets the stream opened for the saved
  // session.
  const auto watching = container->watch(sessionRevocationMonitorProvider);
  auto& events = *sandbox::SessionEvents::of(*sandbox);
  ASSERT_TRUE(waitFor([&] { return events.isOpen("u-1"); }));
  EXPECT_EQ(streamToken("u-1"), first);

  // The open stream is not affected by this; ending it next forces a new request with the expired
  // token.
  testing::ChannelSession::expireAccessTokens(*sandbox);
  events.finish("u-1");
  ASSERT_TRUE(waitFor([&] {
    // Looks for the delay among the others, since the whole container shares this clock.
    return clock.pendingDelays().contains(SessionRevocationMonitor::kReconnectDelay) && !events.isOpen("u-1");
  }));
  clock.advance(SessionRevocationMonitor::kReconnectDelay);
  ASSERT_TRUE(waitFor([&] { return events.opened("u-1") == 2 && events.isOpen("u-1"); }));
  ASSERT_TRUE(waitFor([&] { return session->state().session && session->state().session->accessToken != first; }));
  EXPECT_EQ(streamToken("u-1"), session->state().session->accessToken);
  // A single refresh is enough for the reconnect, and the user stays signed in through it.
  EXPECT_EQ(sandbox->hits(QStringLiteral("POST /auth/refresh-token")), 1);
  EXPECT_TRUE(session->state().isAuthenticated);
}

}  // namespace
}  // namespace tallora
