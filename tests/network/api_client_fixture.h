#pragma once

#include "core/network/api_client.h"
#include "core/network/auth_interceptor.h"
#include "core/network/http/http_transport_error.h"
#include "core/network/refresh_token_service.h"
#include "core/storage/in_memory_secure_store.h"
#include "core/storage/secure_storage_service.h"
#include "core/time/clock.h"
#include "platform/dotenv/dot_env.h"
#include "sandbox_api/sandbox_auth.h"
#include "support/await_task.h"
#include "qt_printers.h"
#include "support/sandbox_fixture.h"
#include "support/sandbox_http_stack.h"

#include <QStringList>

namespace tallora::testing {

// A clock that stands still at a whole second; nothing here starts timers.
class StillClock final : public Clock {
 public:
  QDateTime current = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
  QDateTime now() const override { return current; }
  std::unique_ptr<TimerHandle> startTimer(std::chrono::milliseconds, std::function<void()>) override {
    ADD_FAILURE() << "unexpected timer";
    return nullptr;
  }
};

// A secret store that counts reads and whose next reads of chosen keys fail.
class FlakySecureStore final : public SecureStoreBackend {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override {
    ++reads[key];
    if (failingReads.value(key) > 0) {
      --failingReads[key];
      throw StateError(QStringLiteral("almacén no disponible"));
    }
    return memory_.read(key);
  }
  QCoro::Task<> write(QString key, QString value) override {
    if (!logOutBeforeWriting.isEmpty() && key == logOutBeforeWriting) {
      logOutBeforeWriting.clear();
      // As another process's logout, which takes no lock here: mark, then clear.
      co_await memory_.write(SecureStorageKeys::closedSessionId, closingSessionId);
      for (const QString& sessionKey : SecureStorageKeys::session) co_await memory_.remove(sessionKey);
    }
    co_await memory_.write(key, value);
  }
  QCoro::Task<> remove(QString key) override { return memory_.remove(key); }

  QHash<QString, int> failingReads;
  QHash<QString, int> reads;
  // Just before the next write of this key, `closingSessionId` is logged out.
  QString logOutBeforeWriting;
  QString closingSessionId;

 private:
  InMemorySecureStore memory_;
};

// The app's two clients, configured from the environment against the sandbox,
// with an in-memory secure store and a clock that stands still.
class ApiClientFixture : public SandboxFixture {
 protected:
  void SetUp() override {
    SandboxFixture::SetUp();
    auth = sandbox::SandboxAuth::of(*sandbox);
    store = std::make_shared<FlakySecureStore>();
    storage = std::make_shared<SecureStorageServiceImpl>(store);
    http = std::make_unique<SandboxHttpStack>(sandbox->baseUrl(), storage, clock,
                                              [this] { return countSynchronization(&synchronizations); });
    refreshClient = http->refreshClient.get();
    refreshService = http->refreshService;
    interceptor = http->interceptor;
    api = http->api;
  }
  void TearDown() override { DotEnv::clear(); }

  static QCoro::Task<> countSynchronization(int* count) {
    ++*count;
    co_return;
  }

  // Signs in "user-1" on "device-1" with an access token that has `left` to live.
  sandbox::SandboxAuth::Tokens signIn(std::chrono::seconds left) {
    const auto tokens = auth->issueSession("user-1", "tenant-1", "device-1", clock.current.addSecs(left.count()));
    awaitTask(storage->saveAccessToken(tokens.accessToken));
    awaitTask(storage->saveRefreshToken(tokens.refreshToken));
    awaitTask(storage->saveDeviceId("device-1"));
    return tokens;
  }

  QString stored(const QString& key) { return awaitTask(storage->read(key)).value_or(QString()); }

  // The bearer tokens that reached the sandbox for one method and path.
  QStringList bearersSentTo(const QString& method, const QString& path) const {
    QStringList bearers;
    for (const auto& request : sandbox->requests()) {
      if (request.method == method && request.path == path) bearers << request.bearerToken();
    }
    return bearers;
  }

  // Runs a request that must fail with a transport error, and returns that error.
  HttpTransportError failureOf(QCoro::Task<HttpResponse> task) {
    try {
      awaitTask(std::move(task));
    } catch (const HttpTransportError& error) {
      return error;
    }
    ADD_FAILURE() << "the request did not fail";
    return HttpTransportError(HttpTransportError::Kind::unknown, {}, {});
  }

  StillClock clock;
  sandbox::SandboxAuth* auth = nullptr;
  std::shared_ptr<FlakySecureStore> store;
  std::shared_ptr<SecureStorageService> storage;
  std::unique_ptr<SandboxHttpStack> http;
  RefreshApiClient* refreshClient = nullptr;
  std::shared_ptr<RefreshTokenService> refreshService;
  std::shared_ptr<AuthInterceptor> interceptor;
  std::shared_ptr<ApiClient> api;
  int synchronizations = 0;
};

}  // namespace tallora::testing
