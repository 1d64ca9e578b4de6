#include "core/auth/session_notifier.h"
#include "core/errors/app_errors.h"
#include "core/network/renewal_lock.h"
#include "core/auth/session_service.h"
#include "core/network/http/http_response.h"
#include "core/storage/in_memory_secure_store.h"
#include "core/storage/keychain_secure_store.h"
#include "core/storage/secure_storage_service.h"
#include "platform/dotenv/dot_env.h"
#include "sandbox_api/sandbox_auth.h"
#include "support/await_task.h"
#include "support/manual_clock.h"
#include "support/sandbox_fixture.h"
#include "support/sandbox_http_stack.h"
#include "support/wait_for.h"

#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace tallora {
namespace {

using namespace std::chrono_literals;
using testing::awaitTask;
using testing::waitFor;

QCoro::Task<> adoptStoredTokens(std::shared_ptr<SessionNotifier> notifier) { co_await notifier->synchronizeTokens(); }

// One window of the app as a second process would have it: its own store
// object over the shared secrets, its own HTTP stack and session notifier.
struct Window {
  Window(std::shared_ptr<SecureStoreBackend> secrets, const QString& baseUrl)
      : storage(std::make_shared<SecureStorageServiceImpl>(std::move(secrets))),
        sessions(std::make_shared<SessionServiceImpl>(storage, clock)),
        http(baseUrl, storage, clock, [this] { return adoptStoredTokens(notifier); }),
        notifier(std::make_shared<SessionNotifier>(sessions, http.refreshService, storage, clock)) {}
  ~Window() { notifier->dispose(); }
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  QString heldToken() const {
    const SessionState& state = notifier->state();
    return state.isAuthenticated && state.session ? state.session->accessToken : QString();
  }
  bool signedOut() const { return notifier->state().isInitialized && !notifier->state().isAuthenticated; }

  ManualClock clock{ManualClock::wallClockSecond()};
  std::shared_ptr<SecureStorageService> storage;
  std::shared_ptr<SessionService> sessions;
  testing::SandboxHttpStack http;
  std::shared_ptr<SessionNotifier> notifier;
};

// Two windows signed in to one account over one store, the server slow to
// answer a renewal: the first window's renewal spends the refresh token, and
// the second one starts while the reply is on its way.
class TwoWindowsOnOneStore : public testing::SandboxFixture {
 protected:
  void TearDown() override { DotEnv::clear(); }

  void renewWithASlowReply(Window& first, Window& second) {
    auto* auth = sandbox::SandboxAuth::of(*sandbox);
    auth->setAccessTokenLifetime(1h);
    auth->setRefreshDelay(1s);
    awaitTask(first.storage->clearSession());
    const auto tokens = auth->issueSession(QStringLiteral("user-1"), QStringLiteral("tenant-1"),
                                           QStringLiteral("device-1"), first.clock.now().addSecs(60));
    const Session session{.accessToken = tokens.accessToken,
                          .refreshToken = tokens.refreshToken,
                          .userId = QStringLiteral("user-1"),
                          .fullName = QStringLiteral("Ana"),
                          .role = QStringLiteral("OWNER"),
                          .tenantId = QStringLiteral("tenant-1"),
                          .sessionId = QStringLiteral("session-1"),
                          .deviceId = QStringLiteral("device-1")};
    awaitTask(first.sessions->saveSession(session));

    // A minute left: each window renews as soon as it has restored the session.
    awaitTask(first.notifier->restoreSession());
    ASSERT_TRUE(waitFor([&] { return renewals() == 1; }));
    awaitTask(second.notifier->restoreSession());
    const HttpResponse reply = awaitTask(second.http.api->client()->get(QStringLiteral("/sandbox/me")));

    ASSERT_TRUE(waitFor([&] {
      const bool settled = !first.heldToken().isEmpty() && first.heldToken() != tokens.accessToken &&
                           second.heldToken() == first.heldToken();
      return settled || first.signedOut() || second.signedOut();
    }));
    EXPECT_FALSE(first.signedOut());
    EXPECT_FALSE(second.signedOut());
    EXPECT_EQ(second.notifier->state().endNotice, std::nullopt);
    EXPECT_EQ(renewals(), 1) << "the refresh token is spent once";
    const QString stored = awaitTask(first.storage->getAccessToken()).value_or(QString());
    EXPECT_EQ(first.heldToken(), stored);
    EXPECT_EQ(second.heldToken(), stored);
    EXPECT_EQ(first.notifier->state().session->refreshToken,
              awaitTask(second.storage->getRefreshToken()).value_or(QString()));
    EXPECT_EQ(reply.statusCode, 200);
    EXPECT_EQ(sandbox->requests().back().bearerToken(), stored);
    awaitTask(first.storage->clearSession());
  }

  // The first window renews (its session, or its HTTP layer for a request)
  // with the server slow to answer, and the user signs out in the second one
  // before the reply comes: the renewal stores nothing, the first window
  // follows, and a window opened later is signed out.
  void logOutElsewhereDuringASlowRenewal(Window& first, Window& second, Window& later, bool byRequest = false) {
    auto* auth = sandbox::SandboxAuth::of(*sandbox);
    auth->setAccessTokenLifetime(1h);
    awaitTask(first.storage->clearSession());
    const Session session = signedIn(first, 10min);
    awaitTask(first.notifier->restoreSession());
    awaitTask(second.notifier->restoreSession());
    ASSERT_EQ(second.heldToken(), session.accessToken);
    // The server has the request and answers once the logout has ended. The
    // gate outlives this body: it holds what it needs by value.
    sandbox->addGate([other = std::weak_ptr<SessionNotifier>(second.notifier)](
                         const sandbox::SandboxRequest& request) -> std::optional<sandbox::SandboxResponse> {
      const auto notifier = other.lock();
      if (notifier && request.path == QStringLiteral("/auth/refresh-token")) awaitTask(notifier->logout());
      return std::nullopt;
    });

    const int before = renewals();
    if (byRequest) {
      first.clock.jump(9min);  // the request finds the token a minute from expiry
      awaitTask(first.http.api->client()->get(QStringLiteral("/sandbox/me")));
    } else {
      first.clock.advance(8min);  // 120 s before expiry: the session renews
    }
    ASSERT_TRUE(waitFor([&] { return renewals() == before + 1 && first.signedOut(); }));
    EXPECT_TRUE(second.signedOut());
    EXPECT_EQ(first.notifier->state().endNotice, SessionNotifier::closedElsewhereNotice());
    EXPECT_FALSE(first.notifier->state().isRecoveryPending);
    EXPECT_TRUE(first.clock.pendingDelays().isEmpty());
    for (const QString& key : SecureStorageKeys::session) {
      EXPECT_EQ(awaitTask(first.storage->read(key)), std::nullopt) << key.toStdString();
    }
    EXPECT_TRUE(awaitTask(first.sessions->getSavedSessions()).isEmpty());

    awaitTask(later.notifier->restoreSession());
    EXPECT_TRUE(later.signedOut());
    EXPECT_EQ(renewals(), before + 1);
  }

  Session signedIn(Window& window, std::chrono::seconds left) {
    const auto tokens = sandbox::SandboxAuth::of(*sandbox)->issueSession(
        QStringLiteral("user-1"), QStringLiteral("tenant-1"), QStringLiteral("device-1"),
        window.clock.now().addSecs(left.count()));
    const Session session{.accessToken = tokens.accessToken,
                          .refreshToken = tokens.refreshToken,
                          .userId = QStringLiteral("user-1"),
                          .fullName = QStringLiteral("Ana"),
                          .role = QStringLiteral("OWNER"),
                          .tenantId = QStringLiteral("tenant-1"),
                          .sessionId = QStringLiteral("session-") + QUuid::createUuid().toString(QUuid::Id128),
                          .deviceId = QStringLiteral("device-1")};
    awaitTask(window.sessions->saveSession(session));
    return session;
  }

  int renewals() const { return sandbox->hits(QStringLiteral("POST /auth/refresh-token")); }
};

TEST_F(TwoWindowsOnOneStore, ASlowRenewalIsSpentOnceAndAdoptedByTheOtherWindow) {
  const auto secrets = std::make_shared<InMemorySecureStore>();
  Window first(secrets, sandbox->baseUrl());
  Window second(secrets, sandbox->baseUrl());
  renewWithASlowReply(first, second);
}

TEST_F(TwoWindowsOnOneStore, ALogoutInTheOtherWindowDuringASlowRenewalHolds) {
  for (const bool byRequest : {false, true}) {
    SCOPED_TRACE(byRequest ? "the HTTP layer renews" : "the session renews");
    const auto secrets = std::make_shared<InMemorySecureStore>();
    Window first(secrets, sandbox->baseUrl());
    Window second(secrets, sandbox->baseUrl());
    Window later(secrets, sandbox->baseUrl());
    logOutElsewhereDuringASlowRenewal(first, second, later, byRequest);
  }
}

// The "session_keychain" CTest entry runs these on a private session bus with
// an unlocked keyring, where each window has a store object of its own.
class TwoWindowsOverTheKeyring : public TwoWindowsOnOneStore {
 protected:
  void SetUp() override {
    TwoWindowsOnOneStore::SetUp();
    if (qgetenv("TALLORA_KEYRING_TEST") != "1") {
      GTEST_SKIP() << "needs the private keyring that the session_keychain test entry starts";
    }
    const auto probe = std::make_shared<KeychainSecureStore>(kService);
    SecureStorageServiceImpl storage(probe);
    awaitTask(storage.write(QStringLiteral("probe"), QStringLiteral("1")));
    if (probe->usesMemoryFallback()) GTEST_SKIP() << "no secret service answered";
    awaitTask(storage.remove(QStringLiteral("probe")));
  }

  std::unique_ptr<Window> window() {
    return std::make_unique<Window>(std::make_shared<KeychainSecureStore>(kService), sandbox->baseUrl());
  }

  static inline const QString kService = QStringLiteral("com.tallora.tests.shared-renewal");
};

TEST_F(TwoWindowsOverTheKeyring, ASlowRenewalIsSpentOnceAndAdoptedByTheOtherWindow) {
  const auto first = window();
  const auto second = window();
  renewWithASlowReply(*first, *second);
}

TEST_F(TwoWindowsOverTheKeyring, ALogoutInTheOtherWindowDuringASlowRenewalHolds) {
  const auto first = window();
  const auto second = window();
  const auto later = window();
  logOutElsewhereDuringASlowRenewal(*first, *second, *later);
}

// The lock belongs to the user's store, not to a process: while another
// process holds the lock of a store and device, a renewal here waits for it.
TEST(RenewalLockTest, IsTakenInTurnsWithAnotherProcess) {
  const QString store = QStringLiteral("com.tallora.tests.lock-") + QUuid::createUuid().toString(QUuid::Id128);
  const QString device = QStringLiteral("device-1");
  QProcess holder;
  holder.start(QStringLiteral(TALLORA_RENEWAL_LOCK_HOLDER), {store, device});
  ASSERT_TRUE(holder.waitForStarted());
  ASSERT_TRUE(waitFor([&] { return holder.canReadLine() || holder.state() == QProcess::NotRunning; }));
  ASSERT_EQ(holder.readLine().trimmed(), "held");

  EXPECT_THROW(awaitTask(RenewalLock::acquire(store, device, 0ms)), StateError);
  EXPECT_NO_THROW(awaitTask(RenewalLock::acquire(store, QStringLiteral("device-2"), 0ms)));

  holder.closeWriteChannel();
  ASSERT_TRUE(holder.waitForFinished(10000));
  EXPECT_EQ(holder.exitCode(), 0);
  EXPECT_NO_THROW(awaitTask(RenewalLock::acquire(store, device, 0ms)));
}

}  // namespace
}  // namespace tallora
