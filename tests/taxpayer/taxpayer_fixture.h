#pragma once

#include "core/config/app_environment.h"
#include "core/network/api_client.h"
#include "core/network/auth_interceptor.h"
#include "core/network/refresh_token_service.h"
#include "core/storage/in_memory_secure_store.h"
#include "core/storage/secure_storage_service.h"
#include "features/taxpayer/data/datasources/taxpayer_remote_data_source.h"
#include "features/taxpayer/data/datasources/taxpayer_web_socket_data_source.h"
#include "features/taxpayer/data/repositories/taxpayer_repository_impl.h"
#include "features/taxpayer/presentation/notifiers/taxpayer_notifier.h"
#include "platform/dotenv/dot_env.h"
#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/stomp_endpoint.h"
#include "sandbox_api/taxpayer_routes.h"
#include "support/manual_clock.h"
#include "support/await_task.h"
#include "support/channel_session.h"
#include "support/sandbox_fixture.h"
#include "support/sandbox_http_stack.h"
#include "support/wait_for.h"

#include <QTest>

#include <functional>

namespace tallora::testing {

using sandbox::SandboxTaxpayers;

// The taxpayer feature wired as the app wires it, against the sandbox: the
// shared ApiClient with its interceptors (the bearer token comes from an
// in-memory secure store), the REST and STOMP data sources, the repository,
// the seven use cases and the notifier, signed in through the session
// notifier that gives the channel its tokens. One manual clock drives the
// channel's reconnects and heart-beats and the notifier's reconciliation.
class TaxpayerFixture : public SandboxFixture {
 protected:
  void SetUp() override {
    SandboxFixture::SetUp();
    auth = sandbox::SandboxAuth::of(*sandbox);
    taxpayers = SandboxTaxpayers::of(*sandbox);
    stomp = sandbox::StompEndpoint::of(*sandbox);
    ASSERT_TRUE(auth && taxpayers && stomp);

    storage = std::make_shared<SecureStorageServiceImpl>(std::make_shared<InMemorySecureStore>());
    http = std::make_unique<SandboxHttpStack>(sandbox->baseUrl(), storage, clock);
    api = http->api;
    session = std::make_unique<ChannelSession>(storage, http->refreshService);
    token = session->signIn(*sandbox, SandboxTaxpayers::kDemoTenantId, QStringLiteral("user-1"));

    remote = std::make_shared<TaxpayerRemoteDataSourceImpl>(api->client());
    webSocket =
        std::make_shared<TaxpayerWebSocketDataSourceImpl>(AppEnvironment::websocketBaseUrl(), session->tokens, clock);
    repository = std::make_shared<TaxpayerRepositoryImpl>(remote, webSocket);
  }

  void TearDown() override {
    notifier.reset();
    webSocket.reset();
    repository.reset();
    session.reset();
    DotEnv::clear();
  }

  // Stores a fresh access token of `tenantId` where the client reads it.
  QString signIn(const QString& tenantId, const QString& userId = QStringLiteral("user-1")) {
    token = auth->issueAccessToken(userId, tenantId, QDateTime::currentDateTimeUtc().addSecs(3600));
    awaitTask(storage->saveAccessToken(token));
    return token;
  }

  TaxpayerNotifier::UseCases useCases() const {
    return TaxpayerNotifier::UseCases{
        .getTaxpayer = std::make_shared<GetTaxpayerUseCase>(repository),
        .syncTaxpayer = std::make_shared<SyncTaxpayerUseCase>(repository),
        .switchEnvironment = std::make_shared<SwitchTaxpayerEnvironmentUseCase>(repository),
        .uploadSignature = std::make_shared<UploadTaxpayerSignatureUseCase>(repository),
        .uploadLogo = std::make_shared<UploadTaxpayerLogoUseCase>(repository),
        .watchConfig = std::make_shared<WatchTaxpayerConfigUseCase>(repository),
        .disconnect = std::make_shared<DisconnectTaxpayerUseCase>(repository),
    };
  }

  TaxpayerNotifier& makeNotifier() {
    notifier = std::make_unique<TaxpayerNotifier>(useCases(), clock);
    return *notifier;
  }

  // Waits until the channel of `ruc` is subscribed on the server.
  bool subscribedTo(const QString& ruc, qsizetype count = 1) {
    return waitFor([&] {
      qsizetype n = 0;
      for (const auto& frame : stomp->received(QStringLiteral("SUBSCRIBE"))) {
        if (frame.header(QStringLiteral("destination")) == SandboxTaxpayers::configTopic(ruc)) ++n;
      }
      return n >= count;
    });
  }

  ManualClock clock;
  sandbox::SandboxAuth* auth = nullptr;
  SandboxTaxpayers* taxpayers = nullptr;
  sandbox::StompEndpoint* stomp = nullptr;
  std::shared_ptr<SecureStorageService> storage;
  std::unique_ptr<SandboxHttpStack> http;
  std::shared_ptr<ApiClient> api;
  std::unique_ptr<ChannelSession> session;
  QString token;
  std::shared_ptr<TaxpayerRemoteDataSourceImpl> remote;
  std::shared_ptr<TaxpayerWebSocketDataSourceImpl> webSocket;
  std::shared_ptr<TaxpayerRepositoryImpl> repository;
  std::unique_ptr<TaxpayerNotifier> notifier;
};

// The demo company's RUC, the taxpayer these tests read and watch.
inline const QString kRuc = SandboxTaxpayers::kDemoRuc;

}  // namespace tallora::testing
