#pragma once

#include "core/errors/app_errors.h"
#include "core/network/api_exception.h"
#include "core/network/http/http_transport_error.h"
#include "core/storage/secure_storage_service.h"
#include "platform/dotenv/dot_env.h"
#include "sandbox_api/catalogue_routes.h"
#include "sandbox_api/sandbox_auth.h"
#include "support/app_container.h"
#include "support/await_task.h"
#include "support/sandbox_fixture.h"
#include "support/wait_for.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <functional>

namespace tallora::testing {

using sandbox::SandboxCatalogue;

// The catalogue as the app wires it: the app's provider container over the
// sandbox, signed in to "tenant-1" (the company the seeded records belong to)
// with a token valid for an hour.
class CatalogueFixture : public SandboxFixture {
 protected:
  void SetUp() override {
    SandboxFixture::SetUp();
    DotEnv::loadFromString("API_BASE_URL=" + sandbox->baseUrl());
    auth = sandbox::SandboxAuth::of(*sandbox);
    catalogue = SandboxCatalogue::of(*sandbox);
    // The seeded catalogue, customers and stock are this company's.
    sandbox->setSeedTenant(QStringLiteral("tenant-1"));
    ASSERT_TRUE(auth && catalogue);
    storage = std::make_shared<SecureStorageServiceImpl>(std::make_shared<InMemorySecureStore>());
    container = appContainer(storage);
    const QString token = auth->issueAccessToken(QStringLiteral("user-1"), QStringLiteral("tenant-1"),
                                                 QDateTime::currentDateTimeUtc().addSecs(3600));
    awaitTask(storage->saveAccessToken(token));
  }

  void TearDown() override {
    container.reset();
    DotEnv::clear();
  }

  // Requests that reached the sandbox as "METHOD /path", with their query.
  int hits(const QString& methodAndPath) const { return sandbox->hits(methodAndPath); }
  QList<sandbox::SandboxRequest> requestsTo(const QString& method, const QString& path) const {
    QList<sandbox::SandboxRequest> found;
    for (const auto& request : sandbox->requests()) {
      if (request.method == method && request.path == path) found << request;
    }
    return found;
  }

  sandbox::SandboxResponse envelopeReply(const QJsonValue& data, bool success = true,
                                         const QString& code = QStringLiteral("OK")) const {
    return sandbox::SandboxResponse::json(sandbox::envelope(data, QStringLiteral("mensaje"), success, code));
  }

  sandbox::SandboxAuth* auth = nullptr;
  SandboxCatalogue* catalogue = nullptr;
  std::shared_ptr<SecureStorageService> storage;
  std::unique_ptr<ProviderContainer> container;
};

inline QString apiText(const ApiException& e) {
  QStringList fields;
  for (const ApiError& error : e.errors().value_or(QList<ApiError>())) fields << error.field + u'=' + error.message;
  return e.code() + QStringLiteral(" | ") + e.message() + QStringLiteral(" | ") +
         (e.statusCode() ? QString::number(*e.statusCode()) : QStringLiteral("null")) +
         (fields.isEmpty() ? QString() : QStringLiteral(" | ") + fields.join(u','));
}

// How a call ended, as one line: `format` of its result, or the failure's
// kind and text.
template <class T, class Format>
QString outcomeOf(QCoro::Task<T> task, Format format) {
  try {
    if constexpr (std::is_void_v<T>) {
      awaitTask(std::move(task));
      return format();
    } else {
      return format(awaitTask(std::move(task)));
    }
  } catch (const ApiException& e) {
    return QStringLiteral("ApiException ") + apiText(e);
  } catch (const HttpTransportError& e) {
    return QStringLiteral("HttpTransportError ") +
           (e.apiException() ? apiText(*e.apiException()) : HttpTransportError::kindName(e.kind()));
  } catch (const StateError& e) {
    return QStringLiteral("StateError ") + e.message();
  } catch (const ArgumentError& e) {
    return QStringLiteral("ArgumentError ") + e.message();
  } catch (const FormatException& e) {
    return QStringLiteral("FormatException ") + e.message();
  }
}

// "ok", or the failure's kind and text.
template <class T>
QString failureOf(QCoro::Task<T> task) {
  return outcomeOf(std::move(task), [](auto&&...) { return QStringLiteral("ok"); });
}

}  // namespace tallora::testing
