#pragma once

#include "core/network/api_client.h"
#include "core/network/auth_interceptor.h"
#include "core/network/refresh_token_service.h"
#include "core/storage/secure_storage_service.h"
#include "core/time/clock.h"
#include "platform/dotenv/dot_env.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tallora::testing {

// The app's HTTP stack as the app wires it, over a server on loopback: the
// environment names `baseUrl`, then the refresh client and its single-flight
// service, the authentication interceptor reading `storage`, and the shared
// client. Every test fixture that talks HTTP builds it here (and clears the
// environment with `DotEnv::clear` when it ends).
class SandboxHttpStack {
 public:
  SandboxHttpStack(const QString& baseUrl, std::shared_ptr<SecureStorageService> storage, Clock& clock,
                   AuthInterceptor::TokensRenewedCallback onTokensRenewed = &noSynchronization) {
    DotEnv::loadFromString(QStringLiteral("API_BASE_URL=") + baseUrl);
    refreshClient = std::make_unique<RefreshApiClient>();
    refreshService = std::make_shared<RefreshTokenService>(refreshClient->client());
    interceptor = std::make_shared<AuthInterceptor>(std::move(storage), refreshService, std::move(onTokensRenewed), clock);
    api = std::make_shared<ApiClient>(interceptor);
  }
  SandboxHttpStack(const SandboxHttpStack&) = delete;
  SandboxHttpStack& operator=(const SandboxHttpStack&) = delete;

  static QCoro::Task<> noSynchronization() { co_return; }

  std::unique_ptr<RefreshApiClient> refreshClient;
  std::shared_ptr<RefreshTokenService> refreshService;
  std::shared_ptr<AuthInterceptor> interceptor;
  std::shared_ptr<ApiClient> api;
};

}  // namespace tallora::testing
