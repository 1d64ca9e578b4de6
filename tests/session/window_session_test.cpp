#include "core/async/detached.h"
#include "core/auth/session_notifier.h"
#include "core/auth/session_providers.h"
#include "core/auth/session_service.h"
#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "core/network/renewal_lock.h"
#include "core/providers/provider_container.h"
#include "core/storage/in_memory_secure_store.h"
#include "core/storage/keychain_secure_store.h"
#include "core/storage/secure_storage_service.h"
#include "core/time/clock_provider.h"
#include "platform/dotenv/dot_env.h"
#include "sandbox_api/sandbox_auth.h"
#include "support/app_container.h"
#include "support/await_task.h"
#include "support/manual_clock.h"
#include "support/sandbox_fixture.h"
#include "support/wait_for.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace tallora {
namespace {

using namespace std::chrono_literals;
using testing::awaitTask;
using testing::waitFor;
namespace SK = SecureStorageKeys;

// Secrets with a hook that runs before each write reaches them.
class ObservedSecrets final : public SecureStoreBackend {
 public:
  explicit ObservedSecrets(std::shared_ptr<SecureStoreBackend> inner) : inner_(std::move(inner)) {}

  QCoro::Task<std::optional<QString>> read(QString key) override { return inner_->read(std::move(key)); }
  QCoro::Task<> write(QString key, QString value) override {
    if (beforeWrite) beforeWrite(key, value);
    return inner_->write(std::move(key), std::move(value));
  }
  QCoro::Task<> remove(QString key) override { return inner_->remove(std::move(key)); }
  QString sharedName() const override { return inner_->sharedName(); }

  std::function<void(const QString& key, const QString& value)> beforeWrite;

 private:
  std::shared_ptr<SecureStoreBackend> inner_;
};

// One window of the app as it is wired: its own provider container (session,
// interceptor, client) over the secrets it shares with the other windows, and
// its own manual clock.
struct AppWindow {
  explicit AppWindow(std::shared_ptr<ObservedSecrets> shared)
      : secrets(std::move(shared)),
        storage(std::make_shared<SecureStorageServiceImpl>(secrets)),
        container(testing::appContainer(storage)) {
    container->overrideProvider(clockProvider, [this](Ref&) -> Clock* { return &clock; });
    session = container->read(sessionProvider);
    sessions = container->read(sessionServiceProvider);
    api = container->read(apiClientProvider);
  }

  const SessionState& state() const { return session->state(); }
  bool signedOutElsewhere() const {
    return state().isInitialized && !state().isAuthenticated && !state().isLoading && !state().session &&
           state().endNotice == SessionNotifier::closedElsewhereNotice();
  }
  // A request the signed-in pages make; its failure is what the page shows.
  void request() {
    try {
      awaitTask(api->client()->get(QStringLiteral("/sandbox/me")));
    } catch (...) {
    }
  }

  testing::ManualClock clock{testing::ManualClock::wallClockSecond()};
  std::shared_ptr<ObservedSecrets> secrets;
  std::shared_ptr<SecureStorageService> storage;
  std::unique_ptr<ProviderContainer> container;
  std::shared_ptr<SessionNotifier> session;
  std::shared_ptr<SessionService> sessions;
  std::shared_ptr<ApiClient> api;
};

// When, around window B's renewal, the user signs out in window A.
enum class LogoutPoint { whileIdle, beforeRenewal, duringRenewal, betweenReplyAndWrites, afterReply };

const char* nameOf(LogoutPoint point) {
  switch (point) {
    case LogoutPoint::whileIdle: return "B idle";
    case LogoutPoint::beforeRenewal: return "just before B's renewal";
    case LogoutPoint::duringRenewal: return "while B's renewal reply is held";
    case LogoutPoint::betweenReplyAndWrites: return "between B's reply and its writes";
    case LogoutPoint::afterReply: return "just after B adopted its reply";
  }
  return "";
}

class WindowsOnOneStore : public testing::SandboxFixture {
 protected:
  void SetUp() override {
    SandboxFixture::SetUp();
    auth = sandbox::SandboxAuth::of(*sandbox);
    // Renewed tokens are issued against the wall clock, which the windows' clocks run ahead of.
    auth->setAccessTokenLifetime(1h);
    DotEnv::loadFromString(QStringLiteral("API_BASE_URL=") + sandbox->baseUrl());
  }
  void TearDown() override { DotEnv::clear(); }

  // The secrets a new window reaches: here one store object for all of them.
  virtual std::shared_ptr<ObservedSecrets> secrets() { return shared_; }

  std::unique_ptr<AppWindow> window() { return std::make_unique<AppWindow>(secrets()); }

  // Signs `user` of `tenant` in through `window`, as the sign-in stores it.
  Session signIn(AppWindow& window, const QString& user, const QString& tenant, std::chrono::seconds left) {
    const auto tokens = auth->issueSession(user, tenant, QStringLiteral("device-1"),
                                           window.clock.now().addSecs(left.count()));
    const Session session{.accessToken = tokens.accessToken,
                          .refreshToken = tokens.refreshToken,
                          .userId = user,
                          .fullName = QStringLiteral("Ana"),
                          .role = QStringLiteral("OWNER"),
                          .tenantId = tenant,
                          .sessionId = QStringLiteral("session-") + QUuid::createUuid().toString(QUuid::Id128),
                          .deviceId = QStringLiteral("device-1")};
    awaitTask(window.session->saveSession(session));
    return session;
  }

  int renewals() const { return sandbox->hits(QStringLiteral("POST /auth/refresh-token")); }

  // What reached the server from `from` on: every bearer token, and the renewals.
  QStringList bearersSince(size_t from) const {
    QStringList bearers;
    for (size_t i = from; i < sandbox->requests().size(); ++i) bearers << sandbox->requests()[i].bearerToken();
    return bearers;
  }
  int renewalsSince(size_t from) const {
    int count = 0;
    for (size_t i = from; i < sandbox->requests().size(); ++i) {
      count += sandbox->requests()[i].path == QStringLiteral("/auth/refresh-token");
    }
    return count;
  }

  // Both windows signed in to one session whose token has ten minutes left;
  // A signs out at `point` of B's renewal. B is at sign-in with the notice
  // within a second, then sends no token, and after A signs in as another
  // company's user B sends no request with A's token.
  void logOutAround(LogoutPoint point) {
    SCOPED_TRACE(nameOf(point));
    const auto a = window();
    const auto b = window();
    const Session first = signIn(*a, QStringLiteral("user-1"), QStringLiteral("tenant-1"), 10min);
    awaitTask(b->session->restoreSession());
    ASSERT_TRUE(b->state().isAuthenticated);
    b->request();
    ASSERT_EQ(sandbox->requests().back().bearerToken(), first.accessToken);

    size_t loggedOutAt = 0;
    bool atSignInInTime = false;
    const auto logOutInA = [&] {
      awaitTask(a->session->logout());
      loggedOutAt = sandbox->requests().size();
      atSignInInTime = waitFor([&] { return b->signedOutElsewhere(); }, 1000);
    };
    const int before = renewals();
    switch (point) {
      case LogoutPoint::whileIdle:
        logOutInA();
        break;
      case LogoutPoint::beforeRenewal: {
        awaitTask(a->session->logout());
        loggedOutAt = sandbox->requests().size();
        b->clock.advance(8min);  // B's renewal is due as the logout lands
        atSignInInTime = waitFor([&] { return b->signedOutElsewhere(); }, 1000);
        break;
      }
      case LogoutPoint::duringRenewal: {
        // The server holds B's renewal until A's logout has run and B has left.
        auto armed = std::make_shared<bool>(true);
        sandbox->addGate([armed, &logOutInA](const sandbox::SandboxRequest& request)
                             -> std::optional<sandbox::SandboxResponse> {
          if (request.path == QStringLiteral("/auth/refresh-token") && std::exchange(*armed, false)) logOutInA();
          return std::nullopt;
        });
        b->clock.advance(8min);
        ASSERT_TRUE(waitFor([&] { return !*armed; }));
        break;
      }
      case LogoutPoint::betweenReplyAndWrites: {
        b->secrets->beforeWrite = [&](const QString& key, const QString& value) {
          if (key != SK::accessToken || value == first.accessToken) return;
          // Clearing the hook destroys this closure: take what it needs first.
          AppWindow* const windowA = a.get();
          ObservedSecrets* const secrets = b->secrets.get();
          secrets->beforeWrite = {};
          runDetached([](AppWindow* window) -> QCoro::Task<> { co_await window->session->logout(); }(windowA));
        };
        b->clock.advance(8min);
        ASSERT_TRUE(waitFor([&] { return !b->secrets->beforeWrite && !a->state().isLoading; }));
        loggedOutAt = sandbox->requests().size();
        atSignInInTime = waitFor([&] { return b->signedOutElsewhere(); }, 1000);
        break;
      }
      case LogoutPoint::afterReply:
        b->clock.advance(8min);
        ASSERT_TRUE(waitFor([&] { return b->state().session && b->state().session->accessToken != first.accessToken; }));
        logOutInA();
        break;
    }
    EXPECT_TRUE(atSignInInTime) << "B still shows the session A closed";
    ASSERT_TRUE(waitFor([&] { return b->signedOutElsewhere(); }));
    // B's renewal, if one ran, has settled once its lock is free.
    { const RenewalLock settled = awaitTask(RenewalLock::acquire(b->storage->sharedName(), first.deviceId)); }
    EXPECT_LE(renewals(), before + 1);
    for (const QString& key : SK::session) {
      EXPECT_EQ(awaitTask(b->storage->read(key)), std::nullopt) << key.toStdString();
    }

    b->request();
    b->request();
    EXPECT_EQ(bearersSince(loggedOutAt), QStringList({QString(), QString()})) << "B sent a token after the logout";
    EXPECT_EQ(renewalsSince(loggedOutAt), 0);

    const size_t signedInAt = sandbox->requests().size();
    const Session other = signIn(*a, QStringLiteral("user-2"), QStringLiteral("tenant-2"), 10min);
    ASSERT_TRUE(a->state().isAuthenticated);
    b->request();
    b->clock.advance(1h);  // nothing of B's is left to renew
    b->request();
    EXPECT_EQ(bearersSince(signedInAt), QStringList({QString(), QString()})) << "B used A's new session";
    EXPECT_EQ(renewalsSince(signedInAt), 0);
    EXPECT_FALSE(b->state().isAuthenticated);
    EXPECT_EQ(awaitTask(a->storage->getAccessToken()), other.accessToken);
    awaitTask(a->session->logout());
  }

  sandbox::SandboxAuth* auth = nullptr;

 private:
  std::shared_ptr<ObservedSecrets> shared_ =
      std::make_shared<ObservedSecrets>(std::make_shared<InMemorySecureStore>());
};

TEST_F(WindowsOnOneStore, ALogoutAroundTheOtherWindowsRenewalSignsItOutAtOnce) {
  for (const LogoutPoint point : {LogoutPoint::whileIdle, LogoutPoint::beforeRenewal, LogoutPoint::duringRenewal,
                                  LogoutPoint::betweenReplyAndWrites, LogoutPoint::afterReply}) {
    logOutAround(point);
  }
}

// A session closed elsewhere without word reaching this window (the other
// process's signal lost): its next request, or a 401, finds the mark, and the
// request leaves without a token or is not retried with one.
TEST_F(WindowsOnOneStore, TheNextRequestOrA401FollowsALogoutNoSignalAnnounced) {
  for (const bool by401 : {false, true}) {
    SCOPED_TRACE(by401 ? "a 401" : "the next request");
    const auto b = window();
    const Session held = signIn(*b, QStringLiteral("user-1"), QStringLiteral("tenant-1"), 10min);
    const auto logOutBehindItsBack = [&] {
      awaitTask(b->storage->saveClosedSessionId(held.sessionId));
      awaitTask(b->storage->clearSession());
    };
    auto armed = std::make_shared<bool>(by401);
    sandbox->addGate([armed, &logOutBehindItsBack](const sandbox::SandboxRequest& request)
                         -> std::optional<sandbox::SandboxResponse> {
      if (request.path != QStringLiteral("/sandbox/me") || !std::exchange(*armed, false)) return std::nullopt;
      logOutBehindItsBack();
      return sandbox::error(401, QStringLiteral("UNAUTHORIZED"), QStringLiteral("Token inválido o expirado"));
    });
    if (!by401) logOutBehindItsBack();
    const size_t from = sandbox->requests().size();

    b->request();
    EXPECT_TRUE(b->signedOutElsewhere());
    const QStringList sent = bearersSince(from);
    EXPECT_EQ(sent, by401 ? QStringList({held.accessToken}) : QStringList({QString()}));
    EXPECT_EQ(renewals(), 0);
  }
}

// A window's requests carry its own session: when A switches to another
// company, B goes on with its own token and never spends or takes A's; at
// its own renewal it leaves, telling why, and the store keeps A's session.
TEST_F(WindowsOnOneStore, AnotherCompanyStoredByTheOtherWindowIsNeverUsed) {
  const auto a = window();
  const auto b = window();
  const Session first = signIn(*a, QStringLiteral("user-1"), QStringLiteral("tenant-1"), 10min);
  awaitTask(b->session->restoreSession());
  const Session other = signIn(*a, QStringLiteral("user-2"), QStringLiteral("tenant-2"), 1h);
  const size_t from = sandbox->requests().size();

  b->request();
  EXPECT_EQ(bearersSince(from), QStringList({first.accessToken}));
  EXPECT_TRUE(b->state().isAuthenticated);

  b->clock.advance(8min);
  ASSERT_TRUE(waitFor([&] { return !b->state().isAuthenticated; }));
  EXPECT_EQ(b->state().endNotice, SessionNotifier::replacedElsewhereNotice());
  b->request();
  EXPECT_EQ(bearersSince(from), QStringList({first.accessToken, QString()}));
  EXPECT_EQ(renewals(), 0);
  EXPECT_EQ(awaitTask(a->sessions->getSession()), other);
  EXPECT_TRUE(a->state().isAuthenticated);
}

// The "session_keychain" CTest entry runs these on a private session bus with
// an unlocked keyring, each window with a store object of its own: a logout
// reaches the other window only through the store and the signal file.
class WindowsOverTheKeyring : public WindowsOnOneStore {
 protected:
  void SetUp() override {
    WindowsOnOneStore::SetUp();
    if (qgetenv("TALLORA_KEYRING_TEST") != "1") {
      GTEST_SKIP() << "needs the private keyring that the session_keychain test entry starts";
    }
    const auto probe = std::make_shared<KeychainSecureStore>(kService);
    SecureStorageServiceImpl storage(probe);
    awaitTask(storage.write(QStringLiteral("probe"), QStringLiteral("1")));
    if (probe->usesMemoryFallback()) GTEST_SKIP() << "no secret service answered";
    awaitTask(storage.remove(QStringLiteral("probe")));
  }

  std::shared_ptr<ObservedSecrets> secrets() override {
    return std::make_shared<ObservedSecrets>(std::make_shared<KeychainSecureStore>(kService));
  }

  static inline const QString kService = QStringLiteral("com.tallora.tests.window-session");
};

TEST_F(WindowsOverTheKeyring, ALogoutAroundTheOtherWindowsRenewalSignsItOutAtOnce) {
  for (const LogoutPoint point : {LogoutPoint::whileIdle, LogoutPoint::duringRenewal}) logOutAround(point);
}

}  // namespace
}  // namespace tallora
