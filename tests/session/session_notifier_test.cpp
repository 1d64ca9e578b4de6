/*
 * Drives a session notifier through restore, renewal, logout and account switching, with timers on
 * a manual clock and replies from a sandbox server. A typical test signs an account in, restores
 * it, moves the clock to the renewal time and lets the event loop run until the reply has taken
 * effect. It then compares three places that must agree: the published state, the stored keys and
 * the list of saved accounts. Faults, gates and observers on the server change what happens while
 * a request is under way. Timers fire on the manual clock but replies arrive in real time, so
 * waiting is done on conditions, not on durations.
 */
#include "core/async/detached.h"
#include "core/auth/jwt_utils.h"
#include "core/auth/session_expired_exception.h"
#include "core/auth/session_refusal.h"
#include "core/network/http/http_transport_error.h"
#include "core/network/renewal_lock.h"
#include "session_notifier_fixture.h"
#include "support/log_capture.h"

namespace tallora {
namespace {

using namespace std::chrono_literals;
using testing::awaitTask;
using Delays = QList<std::chrono::milliseconds>;

class SessionNotifierTest : public testing::SessionNotifierFixture {};

TEST_F(SessionNotifierTest, RestoredSessionRenewsItsToken120SecondsBeforeExpiry) {
  // A lifetime of 10 minutes less the 120-second margin puts the renewal at 8 minutes.
  const Session stored = signIn(QStringLiteral("t1"), 10min);

  awaitTask(notifier->restoreSession());

  EXPECT_EQ(state().session, stored);
  EXPECT_TRUE(state().isAuthenticated && state().isInitialized);
  EXPECT_FALSE(state().isLoading || state().isRecoveryPending);
  EXPECT_EQ(clock.pendingDelays(), Delays({8min}));

  // Stopping one second short shows that the timer does not fire early; the next second completes
  // the 8 minutes.
  clock.advance(8min - 1s);
  EXPECT_EQ(renewals(), 0);
  clock.advance(1s);
  settle([&] { return state().session->accessToken != stored.accessToken; });
  EXPECT_EQ(renewals(), 1);
  EXPECT_EQ(awaitTask(storage->getAccessToken()), state().session->accessToken);
  // The server replaces the refresh token as well, so both halves of the pair must be stored.
  EXPECT_NE(awaitTask(storage->getRefreshToken()), stored.refreshToken);
  EXPECT_EQ(clock.pendingDelays().size(), 1);  // the next renewal is armed
}

TEST_F(SessionNotifierTest, ATokenCloseToExpiryOrExpiredIsRenewedAtOnce) {
  // 100 s is inside the 120-second margin and -30 s is already past expiry; neither leaves time to
  // arm a timer.
  for (const auto left : {100s, -30s}) {
    SCOPED_TRACE(left.count());
    const Session stored = signIn(QStringLiteral("t1"), left);
    // A fresh notifier keeps the previous round's state and timer out of this one.
    connectTo(*sandbox);
    // The server's hit count runs on across rounds, so each round compares with its own starting
    // value.
    const int before = renewals();

    awaitTask(notifier->restoreSession());
    settle([&] { return renewals() == before + 1 && !state().isRecoveryPending && state().session &&
                        state().session->accessToken != stored.accessToken; });
    EXPECT_TRUE(state().isAuthenticated);
    // The new token must outlast the margin, or it would be due for renewal as soon as it arrived.
    EXPECT_GT(JwtUtils::expiration(state().session->accessToken), clock.now().addSecs(120));
  }
}

TEST_F(SessionNotifierTest, TransientRenewalFailuresRetryOnTheLadderAndASuccessResetsIt) {
  signIn(QStringLiteral("t1"), 10min);
  awaitTask(notifier->restoreSession());
  // Set after the restore, so the session starts out healthy and the scheduled renewal is the
  // first to fail.
  sandbox->setFault(QStringLiteral("/auth/refresh-token"), sandbox::Fault::serverError);

  clock.advance(8min);
  // The delays grow up to 60 s and stay there; the repeated last value checks that the ladder does
  // not run past its end.
  for (const auto delay : {2s, 5s, 10s, 20s, 30s, 60s, 60s}) {
    const int attempt = renewals();
    // A renewal under way has no timer, so a pending delay means that the failure has been handled
    // and the retry armed.
    settle([&] { return !clock.pendingDelays().isEmpty(); });
    EXPECT_EQ(clock.pendingDelays(), Delays({delay}));
    // A server error does not end the session: the user stays signed in while recovery is pending.
    EXPECT_TRUE(state().isAuthenticated && state().isRecoveryPending);
    clock.advance(delay);
    settle([&] { return renewals() == attempt + 1; });
  }

  sandbox->clearFaults();
  settle([&] { return !clock.pendingDelays().isEmpty(); });
  clock.advance(60s);
  settle([&] { return !state().isRecoveryPending; });
  EXPECT_TRUE(state().isAuthenticated);

  sandbox->setFault(QStringLiteral("/auth/refresh-token"), sandbox::Fault::serverError);
  // The delay is read from the clock, not assumed: the new token's expiry is counted from the wall
  // clock, which the manual clock has overtaken by now.
  const auto untilNextRenewal = *clock.nextDueIn();
  clock.advance(untilNextRenewal);
  settle([&] { return state().isRecoveryPending && !clock.pendingDelays().isEmpty(); });
  // The ladder stood at 60 s before the success, so a first retry after 2 s shows that it was
  // reset.
  EXPECT_EQ(clock.pendingDelays(), Delays({2s}));
}

TEST_F(SessionNotifierTest, ARenewalRefusedWith401Or403EndsTheSessionButKeepsSavedAccounts) {
  // A 403 without an envelope: the status comes with the transport error's reply.
  sandbox::SandboxServer forbidding;
  forbidding.route(QStringLiteral("POST"), QStringLiteral("/auth/refresh-token"), [](const sandbox::SandboxRequest&) {
    return sandbox::SandboxResponse{403, QByteArray("Prohibido"), "text/plain"};
  });
  ASSERT_NE(forbidding.listen(0), 0);

  struct Case {
    const char* what;
    sandbox::SandboxServer* server;
    std::function<void()> arrange;
  };
  // The arrange steps run after the restore, so that every case begins with a signed-in session
  // and meets the refusal at its renewal.
  const QList<Case> cases = {
      {"refresh token the server does not know (401 envelope)", sandbox.get(),
       [&] { awaitTask(storage->saveRefreshToken(QStringLiteral("revoked"))); }},
      {"401 fault", sandbox.get(),
       [&] { sandbox->setFault(QStringLiteral("/auth/refresh-token"), sandbox::Fault::unauthorized); }},
      {"403 plain text", &forbidding, [] {}},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.what);
    // The account signed in last is the active one and heads the saved list, hence t2 first and t1
    // second.
    signIn(QStringLiteral("t2"), 1h);
    signIn(QStringLiteral("t1"), 10min);
    connectTo(*testCase.server);
    awaitTask(notifier->restoreSession());
    ASSERT_TRUE(state().isAuthenticated);
    testCase.arrange();

    testing::LogCapture logs;
    clock.advance(8min);
    settle([&] { return !state().isAuthenticated; });
    // The user did not ask: the page they land on says why, and the log has one line.
    EXPECT_EQ(state().endNotice, SessionNotifier::refusedRenewalNotice());
    EXPECT_EQ(logs.lines().filter(QStringLiteral("[SESSION] Sesión cerrada")).size(), 1);
    EXPECT_EQ(state().session, std::nullopt);
    EXPECT_TRUE(state().isInitialized);
    EXPECT_FALSE(state().isLoading || state().isRecoveryPending);
    // Unlike a server error, a refusal arms no retry.
    EXPECT_TRUE(clock.pendingDelays().isEmpty());
    EXPECT_EQ(awaitTask(storage->getAccessToken()), std::nullopt);
    // The refused account stays in the list too; only the active session's keys are gone.
    EXPECT_EQ(savedTenants(), QStringList({"t1", "t2"}));
    // The sandbox is shared by the rounds, so a fault left on it would reach the next one.
    sandbox->clearFaults();
  }
}

TEST_F(SessionNotifierTest, ARefusalOfATokenAnotherPartyRenewedMeanwhileAdoptsItsTokens) {
  signIn(QStringLiteral("t2"), 1h);
  const Session stored = signIn(QStringLiteral("t1"), 10min);
  awaitTask(notifier->restoreSession());
  // Another party on the same store (the request interceptor, or a second
  // instance of the app) renews with the stored token first...
  testing::SandboxHttpStack other(sandbox->baseUrl(), storage, clock);
  // This spends the stored refresh token on the server, but the new pair is held back here until
  // the gate stores it.
  const auto renewed = awaitTask(other.refreshService->refreshToken(stored.deviceId, stored.refreshToken)).data;
  ASSERT_TRUE(renewed);
  // ...and stores its tokens while the notifier's request with the same token
  // is on its way, so the server refuses that one as already used.
  // The gate outlives this body: it holds what it needs by value.
  auto otherStored = std::make_shared<bool>(false);
  // A gate sees each request before the server handles it; returning nullopt lets the normal
  // handling go on.
  sandbox->addGate([otherStored, storage = storage, tokens = *renewed](
                       const sandbox::SandboxRequest& request) -> std::optional<sandbox::SandboxResponse> {
    // The flag makes the gate act on the first renewal request alone, so the pair is stored once.
    if (request.path == QStringLiteral("/auth/refresh-token") && !*otherStored) {
      *otherStored = true;
      // The gate is not a coroutine and cannot await, so the writes are started and left to
      // finish. The storage queue keeps call order, so a read queued after the refusal comes after
      // both of them.
      runDetached(storage->saveAccessToken(tokens.accessToken));
      runDetached(storage->saveRefreshToken(tokens.refreshToken));
    }
    return std::nullopt;
  });
  testing::LogCapture logs;

  clock.advance(8min);
  // The refresh token identifies the other party's pair; the notifier's own request brought none.
  settle([&] { return state().session && state().session->refreshToken == renewed->refreshToken; });
  EXPECT_TRUE(*otherStored);
  EXPECT_TRUE(state().isAuthenticated);
  EXPECT_FALSE(state().isRecoveryPending);
  EXPECT_EQ(state().session->accessToken, renewed->accessToken);
  // Adopting the pair is not an ending, so there is no notice to show and no closing line in the
  // log.
  EXPECT_EQ(state().endNotice, std::nullopt);
  EXPECT_TRUE(logs.lines().filter(QStringLiteral("[SESSION] Sesión cerrada")).isEmpty());
  EXPECT_EQ(awaitTask(storage->getRefreshToken()), renewed->refreshToken);
  EXPECT_EQ(savedTenants(), QStringList({"t1", "t2"}));
  EXPECT_EQ(clock.pendingDelays().size(), 1);  // the adopted token's renewal is armed
}

TEST_F(SessionNotifierTest, ARenewalWithNoRefreshTokenOrDeviceIdStoredSignsOut) {
  for (const QString& missing : {SecureStorageKeys::refreshToken, SecureStorageKeys::deviceId}) {
    SCOPED_TRACE(missing.toStdString());
    signIn(QStringLiteral("t2"), 1h);
    signIn(QStringLiteral("t1"), 10min);
    connectTo(*sandbox);
    awaitTask(notifier->restoreSession());
    ASSERT_TRUE(state().isAuthenticated);
    // Removed after the restore, because a restore that finds incomplete keys does not sign in at
    // all.
    awaitTask(storage->remove(missing));
    const int before = renewals();

    clock.advance(8min);
    settle([&] { return !state().isAuthenticated; });
    EXPECT_EQ(renewals(), before);  // nothing to renew with: no request
    EXPECT_EQ(state().session, std::nullopt);
    EXPECT_FALSE(state().isRecoveryPending);
    EXPECT_TRUE(clock.pendingDelays().isEmpty());
    // The access token was still stored when the renewal began, so its absence shows that the
    // remaining keys were cleared.
    EXPECT_EQ(awaitTask(storage->getAccessToken()), std::nullopt);
    EXPECT_EQ(savedTenants(), QStringList({"t1", "t2"}));
    EXPECT_EQ(state().endNotice, SessionNotifier::refusedRenewalNotice());
  }
}

// Keys cleared by a logout in another window whose word did not reach this
// one: the renewal that finds nothing stored reads the mark and leaves as
// that window asked; keys lost otherwise end the session as refused.
TEST_F(SessionNotifierTest, ARenewalFindingNothingStoredTellsALogoutElsewhereFromLostKeys) {
  // Both rounds use the same session id, session-t1, so the round that leaves the mark runs last.
  for (const bool closedElsewhere : {false, true}) {
    SCOPED_TRACE(closedElsewhere ? "logged out elsewhere" : "keys lost");
    const Session stored = signIn(QStringLiteral("t1"), 10min);
    connectTo(*sandbox);
    awaitTask(notifier->restoreSession());
    // The mark must name the session this window holds. It is stored outside the keys that
    // clearSession removes, so it is still there for the renewal to read.
    if (closedElsewhere) awaitTask(storage->saveClosedSessionId(stored.sessionId));
    awaitTask(storage->clearSession());

    clock.advance(8min);
    settle([&] { return !state().isAuthenticated; });
    EXPECT_EQ(state().endNotice, closedElsewhere ? SessionNotifier::closedElsewhereNotice()
                                                 : SessionNotifier::refusedRenewalNotice());
    // Zero over both rounds: with no refresh token stored, neither sent a request.
    EXPECT_EQ(renewals(), 0);
    EXPECT_TRUE(clock.pendingDelays().isEmpty());
  }
}

// The mark is for the other windows; the logout never depends on it: a store
// that refuses it still loses the keys and the account. It names the session
// this window held even when the store lost that session's id.
TEST_F(SessionNotifierTest, LogoutClearsWhateverBecomesOfTheMarkAndMarksTheSessionHeld) {
  struct Case {
    const char* what;
    bool markRefused;
    bool idLost;
  };
  for (const Case& c : {Case{"the store refuses the mark", true, false}, Case{"the stored id is gone", false, true}}) {
    SCOPED_TRACE(c.what);
    signIn(QStringLiteral("t2"), 1h);
    const Session held = signIn(QStringLiteral("t1"), 1h);
    awaitTask(notifier->restoreSession());
    // A mark left from before would make the last check of the round meaningless, so each round
    // starts without one.
    awaitTask(storage->remove(SecureStorageKeys::closedSessionId));
    // Removed after the restore, so the id is left only in the notifier's own state.
    if (c.idLost) awaitTask(storage->remove(SecureStorageKeys::sessionId));
    if (c.markRefused) store->failingWrites.insert(SecureStorageKeys::closedSessionId);

    EXPECT_NO_THROW(awaitTask(notifier->logout()));
    // The next round expects its mark to be stored, so the refusal must not carry over.
    store->failingWrites.clear();

    EXPECT_FALSE(state().isLoading || state().isAuthenticated);
    for (const QString& key : SecureStorageKeys::session) {
      EXPECT_EQ(awaitTask(storage->read(key)), std::nullopt) << key.toStdString();
    }
    // Logging out takes the active account off the saved list, while a refused renewal keeps it
    // there.
    EXPECT_EQ(savedTenants(), QStringList({"t2"}));
    EXPECT_EQ(awaitTask(storage->getClosedSessionId()),
              c.markRefused ? std::nullopt : std::optional<QString>(held.sessionId));
  }
}

// The renewal under way when the user signs out in this window, recovering
// from an earlier failure ("Reconectando con Tallora…" on screen): whatever
// its reply, it stores nothing and leaves neither the notice nor a retry.
TEST_F(SessionNotifierTest, ALogoutDuringARenewalEndsItWhateverTheReply) {
  for (const bool replyFails : {false, true}) {
    SCOPED_TRACE(replyFails ? "the reply fails" : "the reply brings a pair");
    const Session stored = signIn(QStringLiteral("t1"), 10min);
    connectTo(*sandbox);
    awaitTask(notifier->restoreSession());
    // The first attempt fails to bring the notifier into recovery, with a retry due in 2 s; that
    // retry is the renewal the logout interrupts.
    sandbox->setFault(QStringLiteral("/auth/refresh-token"), sandbox::Fault::serverError);
    clock.advance(8min);
    settle([&] { return state().isRecoveryPending && clock.pendingDelays() == Delays({2s}); });
    sandbox->clearFaults();
    // The gate outlives this body: it holds what it needs by value.
    auto armed = std::make_shared<bool>(true);
    // The gate stays installed while the next round replaces the notifier, so it holds a QPointer,
    // which turns null when the notifier is destroyed.
    sandbox->addGate([armed, notifier = QPointer<SessionNotifier>(notifier.get()), replyFails](
                         const sandbox::SandboxRequest& request) -> std::optional<sandbox::SandboxResponse> {
      // The path is tested first, so other requests do not use the gate up. The exchange disarms
      // it before the logout runs, so a request handled meanwhile cannot enter it again.
      if (request.path != QStringLiteral("/auth/refresh-token") || !std::exchange(*armed, false)) return std::nullopt;
      // Waiting here completes the logout before the server replies, so the reply meets a session
      // that is already closed.
      if (notifier) awaitTask(notifier->logout());
      if (replyFails) return sandbox::error(500, QStringLiteral("INTERNAL"), QStringLiteral("Error interno"));
      return std::nullopt;
    });
    const int before = renewals();

    clock.advance(2s);
    // These conditions show that the request arrived and the logout ended, not that the renewal
    // has dealt with its reply. Taking the lock afterwards waits for that; checking earlier could
    // pass before a late write.
    settle([&] { return renewals() == before + 1 && !*armed && !state().isLoading; });
    // The renewal holds this lock until its outcome is settled.
    { const RenewalLock renewalEnded = awaitTask(RenewalLock::acquire(storage->sharedName(), stored.deviceId)); }
    EXPECT_FALSE(state().isAuthenticated);
    EXPECT_FALSE(state().isRecoveryPending);
    EXPECT_EQ(state().session, std::nullopt);
    EXPECT_TRUE(clock.pendingDelays().isEmpty());
    EXPECT_EQ(awaitTask(storage->getAccessToken()), std::nullopt);
    EXPECT_EQ(awaitTask(storage->getRefreshToken()), std::nullopt);
    // Checked through the service as well as by key, since a renewal that wrote the session back
    // would undo the logout.
    EXPECT_EQ(awaitTask(sessionService->getSession()), std::nullopt);
    EXPECT_FALSE(savedTenants().contains(stored.tenantId));
  }
}

// Keys cleared by something other than a logout while the reply was on its
// way: the pair it brings is the only one the server still accepts, so the
// session is written back whole with it.
TEST_F(SessionNotifierTest, KeysClearedWithoutALogoutDuringARenewalKeepTheRenewedPair) {
  const Session stored = signIn(QStringLiteral("t1"), 10min);
  awaitTask(notifier->restoreSession());
  // The observer runs while the server answers, so the keys vanish after the request was sent. No
  // closed-session mark is written, which is what sets this apart from a logout elsewhere.
  auth->setRefreshObserver([this] { awaitTask(storage->clearSession()); });

  clock.advance(8min);
  settle([&] { return state().session && state().session->refreshToken != stored.refreshToken; });
  EXPECT_TRUE(state().isAuthenticated);
  EXPECT_FALSE(state().isRecoveryPending);
  EXPECT_EQ(renewals(), 1);
  // A session can be read back only from a complete set of keys, so this checks more than the two
  // tokens the reply brought.
  const std::optional<Session> kept = awaitTask(sessionService->getSession());
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->refreshToken, state().session->refreshToken);
  EXPECT_EQ(kept->accessToken, state().session->accessToken);
  // The store had lost this id, so it must have been written again from the session the notifier
  // held.
  EXPECT_EQ(kept->sessionId, stored.sessionId);
  EXPECT_TRUE(auth->verify(kept->accessToken));
}

TEST(SessionRefusalTest, OnlyA401Or403OrAnExpiredSessionIsFinal) {
  // Builds a transport failure with or without a reply; a missing status stands for a request that
  // got no answer.
  const auto transport = [](HttpTransportError::Kind kind, std::optional<int> status) {
    std::optional<HttpResponse> reply;
    if (status) {
      reply.emplace();
      reply->statusCode = *status;
    }
    return std::make_exception_ptr(HttpTransportError(kind, {}, QStringLiteral("x"), reply));
  };
  // What counts is the status, wherever it is carried: in the reply, in an API exception, or in an
  // API exception nested in a transport error without a reply. Other statuses, failures without a
  // status and a null pointer are not final, so they leave room for a retry.
  const std::pair<std::exception_ptr, bool> cases[] = {
      {std::make_exception_ptr(SessionExpiredException()), true},
      {transport(HttpTransportError::Kind::badResponse, 401), true},
      {transport(HttpTransportError::Kind::badResponse, 403), true},
      {std::make_exception_ptr(ApiException(QStringLiteral("DENIED"), QStringLiteral("x"), 403)), true},
      {std::make_exception_ptr(HttpTransportError(HttpTransportError::Kind::unknown, {}, QStringLiteral("x"),
                                                  std::nullopt, ApiException(QStringLiteral("C"), QStringLiteral("x"), 401))),
       true},
      {transport(HttpTransportError::Kind::badResponse, 500), false},
      {transport(HttpTransportError::Kind::badResponse, 404), false},
      {transport(HttpTransportError::Kind::connection, std::nullopt), false},
      {transport(HttpTransportError::Kind::timeout, std::nullopt), false},
      {std::make_exception_ptr(ApiException(QStringLiteral("C"), QStringLiteral("x"))), false},
      {std::make_exception_ptr(StateError(QStringLiteral("x"))), false},
      {nullptr, false},
  };
  int index = 0;
  for (const auto& [failure, final] : cases) EXPECT_EQ(isSessionRefused(failure), final) << "case " << index++;
  EXPECT_TRUE(isSessionRefusalStatus(401));
  EXPECT_FALSE(isSessionRefusalStatus(std::nullopt));
}

TEST_F(SessionNotifierTest, RestoreAlwaysEndsWithLoadingOff) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    bool fails;
  };
  int accessReads = 0;
  const QList<Case> cases = {
      {"nothing stored", [] {}, false},
      {"incomplete keys", [&] { awaitTask(storage->saveAccessToken(signIn("t1", 1h).accessToken)); awaitTask(storage->remove(SecureStorageKeys::deviceId)); }, false},
      {"unreadable token", [&] { signIn("t1", 1h); awaitTask(storage->saveAccessToken(QStringLiteral("x.y"))); }, false},
      {"second, expiry-tolerant read fails",
       [&] {
         // Expired on purpose: the first read then finds no usable session and the restore reads
         // again, tolerating expiry.
         signIn("t1", -1min);
         // Reset after the sign-in, so that reads made by the sign-in are not counted.
         accessReads = 0;
         // The key is compared before the counter moves, so reads of other keys do not count and
         // exactly the second access-token read fails.
         store->failRead = [&](const QString& key) { return key == SecureStorageKeys::accessToken && ++accessReads == 2; };
       },
       true},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(testCase.what);
    // Cases share one store, so the keys and the read failure of the previous case are removed
    // before a new notifier is connected.
    awaitTask(storage->clearSession());
    store->failRead = nullptr;
    connectTo(*sandbox);
    testCase.arrange();

    if (testCase.fails) {
      // The error reaches the caller, and loading must still be turned off on that path.
      EXPECT_THROW(awaitTask(notifier->restoreSession()), StateError);
    } else {
      awaitTask(notifier->restoreSession());
      EXPECT_TRUE(state().isInitialized);
      // Keys that cannot make a session are cleared, not left for the next start; with nothing
      // stored this holds trivially.
      EXPECT_EQ(awaitTask(storage->getAccessToken()), std::nullopt);
    }
    EXPECT_FALSE(state().isLoading);
    EXPECT_FALSE(state().isAuthenticated);
  }
  // Not frozen: a later restore runs again.
  store->failRead = nullptr;
  // The failed read left the expired t1 session in the store. This restore finds it and renews it,
  // so the wait lasts until recovery is over.
  awaitTask(notifier->restoreSession());
  settle([&] { return state().isAuthenticated && !state().isRecoveryPending; });
}

TEST_F(SessionNotifierTest, ReturningToTheForegroundReArmsOrRenews) {
  signIn(QStringLiteral("t1"), 10min);
  awaitTask(notifier->restoreSession());

  clock.advance(200s);
  notifier->handleApplicationState(Qt::ApplicationInactive);
  // Going inactive changes nothing: the pending timer still shows the 8 minutes it was armed with.
  EXPECT_EQ(clock.pendingDelays(), Delays({8min}));
  notifier->handleApplicationState(Qt::ApplicationActive);
  // Of the 480 s until renewal 200 s have passed, so the timer is armed again with the remaining
  // 280 s.
  settle([&] { return clock.pendingDelays() == Delays({280s}); });
  EXPECT_EQ(renewals(), 0);

  const QString before = state().session->accessToken;
  // A jump moves the time without firing timers. Five minutes is 300 s, more than the 280 s left,
  // so the renewal is overdue when the application returns.
  clock.jump(5min);  // asleep past the renewal time: the timer has not fired
  notifier->handleApplicationState(Qt::ApplicationActive);
  settle([&] { return state().session->accessToken != before; });
  EXPECT_EQ(renewals(), 1);
  EXPECT_EQ(clock.pendingDelays().size(), 1);
  // The new token lives one hour of wall-clock time and the manual clock is 500 s ahead, which
  // leaves about 3600 - 500 - 120 = 2980 s, or nearly 50 minutes.
  EXPECT_GT(*clock.nextDueIn(), 30min);
}

TEST_F(SessionNotifierTest, SynchronizeTokensAdoptsTokensStoredByTheHttpLayer) {
  signIn(QStringLiteral("t2"), 1h);
  const Session active = signIn(QStringLiteral("t1"), 1h);
  awaitTask(notifier->restoreSession());
  const int revision = state().accountsRevision;

  awaitTask(notifier->synchronizeTokens());
  EXPECT_EQ(state().accountsRevision, revision);  // same tokens: nothing to do

  const auto renewed = auth->issueSession(active.userId, active.tenantId, active.deviceId, clock.now().addSecs(900));
  // The leading space is not part of the token: the state compared below holds the trimmed text.
  awaitTask(storage->saveAccessToken(QStringLiteral(" ") + renewed.accessToken));
  awaitTask(storage->saveRefreshToken(renewed.refreshToken));
  awaitTask(notifier->synchronizeTokens());

  EXPECT_EQ(state().session->accessToken, renewed.accessToken);
  EXPECT_EQ(state().session->refreshToken, renewed.refreshToken);
  EXPECT_EQ(state().accountsRevision, revision + 1);
  // The adopted token lives 900 s, so its timer replaces the old one at 780 s.
  EXPECT_EQ(clock.pendingDelays(), Delays({900s - 120s}));
  // The saved entry is updated as well; otherwise switching back to this account later would bring
  // out the old tokens.
  EXPECT_EQ(awaitTask(sessionService->getSavedSessions()).first().accessToken, renewed.accessToken);

  store->failRead = [](const QString&) { return true; };
  // With every read failing, the call still completes without an error and the state keeps its
  // tokens.
  awaitTask(notifier->synchronizeTokens());  // swallowed
  EXPECT_EQ(state().session->accessToken, renewed.accessToken);
}

TEST_F(SessionNotifierTest, LogoutRemovesOnlyThisAccountAndASecondCallIsIgnored) {
  signIn(QStringLiteral("t2"), 1h);
  signIn(QStringLiteral("t1"), 1h);
  awaitTask(notifier->restoreSession());
  const QString otp = notifier->issueOtpBootstrapToken();
  const int revision = state().accountsRevision;

  // Both calls are started before either is awaited. The first takes the session away and sets
  // loading before it first suspends, so the second finds a logout under way.
  auto first = notifier->logout();
  auto second = notifier->logout();
  EXPECT_TRUE(state().isLoading);
  EXPECT_EQ(state().session, std::nullopt);
  awaitTask(std::move(second));
  awaitTask(std::move(first));

  EXPECT_FALSE(state().isLoading || state().isAuthenticated);
  // One step, not two: the second call did no work of its own.
  EXPECT_EQ(state().accountsRevision, revision + 1);
  EXPECT_EQ(savedTenants(), QStringList({"t2"}));
  EXPECT_EQ(awaitTask(storage->getRefreshToken()), std::nullopt);
  EXPECT_TRUE(clock.pendingDelays().isEmpty());
  // A one-time token issued before the logout is no longer accepted after it.
  EXPECT_FALSE(notifier->consumeOtpBootstrapToken(otp));
}

TEST_F(SessionNotifierTest, StagingWritesTheAccountWithoutPublishingItUntilActivated) {
  const Session first = signIn(QStringLiteral("t1"), 1h);
  awaitTask(notifier->restoreSession());
  const Session other = signIn(QStringLiteral("t2"), 60s);  // expiring: renewed while staged
  // Signing t2 in made it the stored session, so t1 is saved again to make the store match the
  // published state before staging.
  awaitTask(sessionService->saveSession(first));

  const Session staged = awaitTask(notifier->runAccountSwitch<Session>(
      [this, other] { return notifier->stageSession(other); }));

  EXPECT_EQ(renewals(), 1);
  // 60 s is inside the 120-second margin, so staging renewed the account and returned it with the
  // new tokens, not those passed in.
  EXPECT_NE(staged.accessToken, other.accessToken);
  EXPECT_EQ(state().session, first);
  EXPECT_FALSE(state().isSwitchingAccount);
  // The store already holds the staged account while the state still shows the first one. Either
  // activation or discarding must follow to bring the two together.
  EXPECT_EQ(awaitTask(storage->getAccessToken()), staged.accessToken);
  EXPECT_EQ(savedTenants(), QStringList({"t2", "t1"}));

  notifier->activateStagedSession(staged);
  EXPECT_EQ(state().session, staged);
  // Activation arms the renewal timer for the account it publishes, leaving one timer in all.
  EXPECT_EQ(clock.pendingDelays().size(), 1);
}

TEST_F(SessionNotifierTest, AStagedAccountWhoseRenewalBringsNoTokensFailsAndWritesNothing) {
  const Session first = signIn(QStringLiteral("t1"), 1h);
  awaitTask(notifier->restoreSession());
  const Session expiring = signIn(QStringLiteral("t2"), 60s);
  awaitTask(sessionService->saveSession(first));
  // With t2 off the saved list, a staging that wrote it before the renewal succeeded would show in
  // the last check.
  awaitTask(sessionService->removeSavedSession(expiring));
  auth->setRefreshRefused(true);

  // The refused renewal comes before any write, so the store still has t1 and nothing needs to be
  // undone.
  EXPECT_THROW(awaitTask(notifier->stageSession(expiring)), SessionExpiredException);
  EXPECT_EQ(awaitTask(storage->getAccessToken()), first.accessToken);
  EXPECT_EQ(savedTenants(), QStringList({"t1"}));
}

TEST_F(SessionNotifierTest, DiscardingAStagedAccountPutsTheActiveOneBack) {
  const Session active = signIn(QStringLiteral("t1"), 1h);
  awaitTask(notifier->restoreSession());
  const Session staged = awaitTask(notifier->stageSession(signIn(QStringLiteral("t2"), 1h)));
  const int revision = state().accountsRevision;

  // With false, the account stays on the list and only the stored session goes back to t1, which
  // moves to the front again.
  awaitTask(notifier->discardStagedSession(staged, /*removeSavedAccount=*/false));
  EXPECT_EQ(awaitTask(storage->getAccessToken()), active.accessToken);
  EXPECT_EQ(savedTenants(), QStringList({"t1", "t2"}));
  EXPECT_EQ(state().accountsRevision, revision);

  awaitTask(notifier->stageSession(staged));
  awaitTask(notifier->discardStagedSession(staged));
  EXPECT_EQ(awaitTask(storage->getTenantId()), QStringLiteral("t1"));
  EXPECT_EQ(savedTenants(), QStringList({"t1"}));
  // The revision was read after the first staging and did not move on the discard that kept the
  // list. Staging again and discarding with removal add two between them.
  EXPECT_EQ(state().accountsRevision, revision + 2);
}

TEST_F(SessionNotifierTest, OnlyOneAccountSwitchAtATime) {
  notifier->beginAccountSwitch();
  try {
    notifier->beginAccountSwitch();
    ADD_FAILURE() << "no error";
  } catch (const StateError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("Ya existe un cambio de cuenta en progreso."));
  }
  // The switch begun above is still open, so this one is refused. It must not end the open one,
  // which endAccountSwitch closes next.
  EXPECT_THROW(awaitTask(notifier->runAccountSwitch<void>([] { return QCoro::Task<>(); })), StateError);
  notifier->endAccountSwitch();

  // Without a co_await or co_return this lambda is an ordinary function: it throws when called,
  // before there is a task to await. The switch must be ended on that path too.
  const auto failing = []() -> QCoro::Task<> { throw ArgumentError(QStringLiteral("falló")); };
  EXPECT_THROW(awaitTask(notifier->runAccountSwitch<void>(failing)), ArgumentError);
  EXPECT_FALSE(state().isSwitchingAccount);
  awaitTask(notifier->restoreSession());  // not ignored once the switch has ended
  EXPECT_TRUE(state().isInitialized);
}

TEST_F(SessionNotifierTest, TheOneTimeTokenWorksOnce) {
  EXPECT_FALSE(notifier->consumeOtpBootstrapToken(std::nullopt));
  const QString token = notifier->issueOtpBootstrapToken();
  // A wrong attempt uses the token up: after this call even the right value is refused.
  EXPECT_FALSE(notifier->consumeOtpBootstrapToken(std::nullopt));
  EXPECT_FALSE(notifier->consumeOtpBootstrapToken(token));

  const QString next = notifier->issueOtpBootstrapToken();
  EXPECT_NE(next, token);
  EXPECT_TRUE(notifier->consumeOtpBootstrapToken(next));
  // A successful use spends it in the same way.
  EXPECT_FALSE(notifier->consumeOtpBootstrapToken(next));
}

// The reply spent the stored refresh token: its pair is the only one the server
// still accepts, so it is stored although the window closed.
TEST_F(SessionNotifierTest, ANotifierDisposedDuringARenewalKeepsThePairAndPublishesNothing) {
  const Session stored = signIn(QStringLiteral("t1"), 10min);
  awaitTask(notifier->restoreSession());
  // The jump leaves one minute of validity, inside the margin, without firing the armed timer, so
  // the renewal below is the one the test starts itself.
  clock.jump(9min);
  auto renewal = notifier->refreshIfNeeded();
  // The request is answered from the event loop, which has not run since the renewal began, so the
  // observer is in place in time.
  auth->setRefreshObserver([this] { notifier->dispose(); });  // while the server answers
  const SessionState before = state();

  awaitTask(std::move(renewal));

  EXPECT_EQ(renewals(), 1);
  // The whole state is compared, so no field may change after the disposal.
  EXPECT_EQ(state(), before);
  const QString keptAccess = awaitTask(storage->getAccessToken()).value_or(QString());
  EXPECT_NE(keptAccess, stored.accessToken);
  // The server accepts the kept token, so it is the renewed one and not the empty text used when
  // nothing is stored.
  EXPECT_TRUE(auth->verify(keptAccess));
  EXPECT_NE(awaitTask(storage->getRefreshToken()).value_or(stored.refreshToken), stored.refreshToken);
  EXPECT_TRUE(clock.pendingDelays().isEmpty());
}

TEST_F(SessionNotifierTest, ANotifierDestroyedDuringARestoreResumesIntoNothing) {
  signIn(QStringLiteral("t1"), 10min);
  // The store answers from the event loop, so the restore is suspended at its first read when the
  // notifier is destroyed.
  auto restoring = notifier->restoreSession();  // waits for the store
  notifier.reset();

  awaitTask(std::move(restoring));  // the rest runs without touching the notifier (checked under the address sanitizer)
  // The rest of the restore must not arm a timer, whose callback would refer to a notifier that is
  // gone.
  EXPECT_TRUE(clock.pendingDelays().isEmpty());
}

TEST_F(SessionNotifierTest, NoTokenReachesALogLine) {
  // Capturing starts before the sign-in, so it covers the restore, the renewal and the logout.
  tallora::testing::LogCapture logs;
  // 100 s is inside the margin, so the restore renews at once and the test has two pairs of tokens
  // to look for.
  const Session stored = signIn(QStringLiteral("t1"), 100s);
  awaitTask(notifier->restoreSession());
  settle([&] { return renewals() == 1 && !state().isRecoveryPending; });
  // Copied before the logout, which empties the session in the state.
  const Session renewed = *state().session;
  awaitTask(notifier->logout());

  for (const auto& secret : {stored.accessToken, stored.refreshToken, renewed.accessToken, renewed.refreshToken}) {
    EXPECT_FALSE(logs.contains(secret));
  }
  EXPECT_FALSE(renewed.toString().contains(renewed.refreshToken));
}

}  // namespace
}  // namespace tallora
