/*
 * Sets up two HTTP clients, each with an HttpClient of its own, and adds their interceptors during
 * construction. Both get the logging and error interceptors; only ApiClient gets the auth
 * interceptor it is handed.
 */
#include "core/network/api_client.h"

#include "core/config/app_environment.h"
#include "core/network/auth_interceptor.h"
#include "core/network/error_interceptor.h"
#include "core/network/logging_interceptor.h"

namespace tallora {

// Both constructors call this, so a setting that cannot be read fails the construction of the
// client, not its first request.
HttpClientOptions ApiClient::environmentOptions() {
  using std::chrono::seconds;
  return HttpClientOptions{
      .baseUrl = AppEnvironment::baseUrl(),
      .connectTimeout = seconds(AppEnvironment::connectTimeoutSeconds()),
      .sendTimeout = seconds(AppEnvironment::sendTimeoutSeconds()),
      .receiveTimeout = seconds(AppEnvironment::receiveTimeoutSeconds()),
      .headers = {{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                  {QStringLiteral("Accept"), QStringLiteral("application/json")}},
  };
}

ApiClient::ApiClient(std::shared_ptr<AuthInterceptor> authInterceptor)
    : client_(std::make_shared<HttpClient>(environmentOptions())) {
  client_->addInterceptor(std::move(authInterceptor));
  client_->addInterceptor(std::make_shared<LoggingInterceptor>());
  client_->addInterceptor(std::make_shared<ErrorInterceptor>());
}

// Logging goes in before errors here too, the order ApiClient uses after its auth interceptor.
RefreshApiClient::RefreshApiClient() : client_(std::make_shared<HttpClient>(ApiClient::environmentOptions())) {
  client_->addInterceptor(std::make_shared<LoggingInterceptor>());
  client_->addInterceptor(std::make_shared<ErrorInterceptor>());
}

}  // namespace tallora
