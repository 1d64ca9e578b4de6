#pragma once

#include "support/await_task.h"
#include "qt_printers.h"
#include "core/auth/session_notifier.h"
#include "core/auth/session_service.h"
#include "core/network/api_client.h"
#include "core/network/refresh_token_service.h"
#include "core/storage/secure_storage_service.h"
#include "support/manual_clock.h"
#include "platform/dotenv/dot_env.h"
#include "recording_secure_store.h"
#include "sandbox_api/sandbox_auth.h"
#include "support/sandbox_fixture.h"
#include "support/sandbox_http_stack.h"

#include <QtTest/QTest>

#include <chrono>
#include <functional>

namespace tallora::testing {

// A session notifier over the real session service, secure-storage queue and
// refresh client, renewing against the sandbox API; its timers run on a
// manual clock that starts at the current wall-clock second.
class SessionNotifierFixture : public SandboxFixture {
 protected:
  void SetUp() override {
    SandboxFixture::SetUp();
    auth = sandbox::SandboxAuth::of(*sandbox);
    // Renewed tokens are issued against the wall clock, which the manual clock runs ahead of.
    auth->setAccessTokenLifetime(std::chrono::hours(1));
    connectTo(*sandbox);
  }

  void TearDown() override {
    if (notifier) notifier->dispose();
    DotEnv::clear();
  }

  // Builds the refresh client and the notifier against `server`.
  void connectTo(sandbox::SandboxServer& server) {
    if (notifier) notifier->dispose();
    http = std::make_unique<SandboxHttpStack>(server.baseUrl(), storage, clock);
    refreshService = http->refreshService;
    notifier = std::make_unique<SessionNotifier>(sessionService, refreshService, storage, clock);
  }

  // Signs in a user of `tenantId` on "device-1" whose access token has `left`
  // to live, and stores the account as the active session.
  Session signIn(const QString& tenantId, std::chrono::seconds left) {
    const QString userId = QStringLiteral("user-") + tenantId;
    const auto tokens = auth->issueSession(userId, tenantId, QStringLiteral("device-1"),
                                           clock.now().addSecs(left.count()));
    const Session session{.accessToken = tokens.accessToken,
                          .refreshToken = tokens.refreshToken,
                          .userId = userId,
                          .fullName = QStringLiteral("Usuario ") + tenantId,
                          .role = QStringLiteral("OWNER"),
                          .tenantId = tenantId,
                          .sessionId = QStringLiteral("session-") + tenantId,
                          .deviceId = QStringLiteral("device-1")};
    awaitTask(sessionService->saveSession(session));
    return session;
  }

  int renewals() const { return sandbox->hits(QStringLiteral("POST /auth/refresh-token")); }

  // Runs the event loop until `done` holds (network replies arrive in real time).
  static void settle(const std::function<bool()>& done) {
    ASSERT_TRUE(QTest::qWaitFor(done, 10000)) << "the awaited condition never held";
  }

  const SessionState& state() const { return notifier->state(); }

  QStringList savedTenants() {
    QStringList tenants;
    for (const auto& session : awaitTask(sessionService->getSavedSessions())) tenants << session.tenantId;
    return tenants;
  }

  ManualClock clock{ManualClock::wallClockSecond()};
  sandbox::SandboxAuth* auth = nullptr;
  std::shared_ptr<RecordingSecureStore> store = std::make_shared<RecordingSecureStore>();
  std::shared_ptr<SecureStorageService> storage = std::make_shared<SecureStorageServiceImpl>(store);
  std::shared_ptr<SessionService> sessionService = std::make_shared<SessionServiceImpl>(storage, clock);
  std::unique_ptr<SandboxHttpStack> http;
  std::shared_ptr<RefreshTokenService> refreshService;
  std::unique_ptr<SessionNotifier> notifier;
};

}  // namespace tallora::testing
