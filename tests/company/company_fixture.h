/*
 * Stands up the client side of the app against the sandbox server and signs it in, so a test can
 * call the repositories as a logged-in user. SetUp points the environment at the sandbox, builds
 * storage, refresh client, interceptor and API client in that order, then saves a one-hour token
 * in the storage the interceptor reads. Tests go in through the repositories or datasources, and
 * prepare or check the server side through `company` and `sandbox`. The static helpers build reply
 * bodies for tests that replace a server answer.
 */
#pragma once

#include "core/network/api_client.h"
#include "core/network/auth_interceptor.h"
#include "core/network/refresh_token_service.h"
#include "core/storage/in_memory_secure_store.h"
#include "core/storage/secure_storage_service.h"
#include "core/time/clock.h"
#include "features/taxpayer/data/datasources/emission_point_remote_datasource.h"
#include "features/taxpayer/data/datasources/establishment_remote_datasource.h"
#include "features/taxpayer/data/repositories/emission_point_repository_impl.h"
#include "features/taxpayer/data/repositories/establishment_repository_impl.h"
#include "platform/dotenv/dot_env.h"
#include "sandbox_api/company_routes.h"
#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/taxpayer_routes.h"
#include "signin/qt_printers.h"
#include "support/await_task.h"
#include "support/sandbox_fixture.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace tallora::testing {

using sandbox::SandboxCompany;
using sandbox::SandboxTaxpayers;

// The company's places over the real HTTP stack: the shared client (bearer
// token of the demo company from an in-memory store) against the sandbox, and
// the establishment and emission point repositories as the app builds them.
class CompanyFixture : public SandboxFixture {
 protected:
  void SetUp() override {
    // The lines below dereference `sandbox`, which belongs to the base fixture, so the base goes
    // first.
    SandboxFixture::SetUp();
    DotEnv::loadFromString("API_BASE_URL=" + sandbox->baseUrl());
    company = SandboxCompany::of(*sandbox);
    // A fatal failure here leaves SetUp at once, and the test body is then skipped, so no test
    // meets the null members below.
    ASSERT_TRUE(company);
    storage = std::make_shared<SecureStorageServiceImpl>(std::make_shared<InMemorySecureStore>());
    refreshClient = std::make_unique<RefreshApiClient>();
    auto refreshService = std::make_shared<RefreshTokenService>(refreshClient->client());
    // The interceptor shares this `storage` object, so the token saved further down reaches it
    // without rebuilding the client.
    api = std::make_unique<ApiClient>(
        std::make_shared<AuthInterceptor>(storage, refreshService, &noSynchronization, systemClock()));
    const QString token = sandbox::SandboxAuth::of(*sandbox)->issueAccessToken(
        QStringLiteral("user-1"), SandboxTaxpayers::kDemoTenantId, QDateTime::currentDateTimeUtc().addSecs(3600));
    // Waits for the save to finish, so the token is stored before a test sends its first request.
    awaitTask(storage->saveAccessToken(token));
    establishmentRemote = std::make_shared<EstablishmentRemoteDatasource>(api->client());
    establishments = std::make_shared<EstablishmentRepositoryImpl>(establishmentRemote);
    pointRemote = std::make_shared<EmissionPointRemoteDatasource>(api->client());
    points = std::make_shared<EmissionPointRepositoryImpl>(pointRemote);
  }
  void TearDown() override { DotEnv::clear(); }

  static QCoro::Task<> noSynchronization() { co_return; }

  // The envelope of a successful reply around `data`, as the server writes it.
  static sandbox::SandboxResponse okReply(const QJsonValue& data, bool success = true, const QJsonArray& errors = {}) {
    QJsonObject body = sandbox::envelope(data, success ? QStringLiteral("OK") : QStringLiteral("Rechazado"), success,
                                         success ? QStringLiteral("OK") : QStringLiteral("REJECTED"));
    // Without errors the key is left out altogether rather than sent as an empty array.
    if (!errors.isEmpty()) body.insert(QStringLiteral("errors"), errors);
    return sandbox::SandboxResponse::json(body);
  }

  // An empty name falls back to the id: establishment("e1") is also named "e1".
  static QJsonObject establishment(const QString& id, const QString& name = QString()) {
    return QJsonObject{{"id", id}, {"code", "001"}, {"name", name.isEmpty() ? id : name}, {"status", "ONLINE"}};
  }

  static QJsonObject pointJson(const QString& id, const QString& code = QStringLiteral("001")) {
    return QJsonObject{{"id", id},     {"establishmentId", SandboxCompany::kFirstEstablishmentId},
                       {"establishmentCode", "001"}, {"code", code},
                       {"name", "Caja"}, {"status", "ONLINE"}};
  }

  // Not owned: the pointer comes from the sandbox and is never deleted here.
  SandboxCompany* company = nullptr;
  std::shared_ptr<SecureStorageService> storage;
  // Members are destroyed from the bottom up, so the fixture lets go of the repositories and
  // datasources before `api`, and of `api` before this client.
  std::unique_ptr<RefreshApiClient> refreshClient;
  std::unique_ptr<ApiClient> api;
  std::shared_ptr<EstablishmentRemoteDatasource> establishmentRemote;
  std::shared_ptr<EstablishmentRepository> establishments;
  std::shared_ptr<EmissionPointRemoteDatasource> pointRemote;
  std::shared_ptr<EmissionPointRepository> points;
};

// The object a reply's JSON text holds.
inline QJsonObject parse(const char* json) { return QJsonDocument::fromJson(json).object(); }

}  // namespace tallora::testing
