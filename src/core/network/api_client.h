#pragma once

#include "core/network/http/http_client.h"

#include <memory>

namespace tallora {

class AuthInterceptor;

// The client that all REST traffic goes through. Built from the environment
// (base address and the three timeouts, read now), with JSON default headers
// and the interceptors AuthInterceptor, LoggingInterceptor, ErrorInterceptor.
//   const HttpResponse reply = co_await api.client()->get("/establishments");
//   auto page = ApiResponse<T>::fromJson(reply.requireJsonObject(), reader);
class ApiClient {
 public:
  explicit ApiClient(std::shared_ptr<AuthInterceptor> authInterceptor);

  const std::shared_ptr<HttpClient>& client() const { return client_; }

  // The settings both clients share, from AppEnvironment; fails with its
  // StateError when the base address is not configured.
  static HttpClientOptions environmentOptions();

 private:
  std::shared_ptr<HttpClient> client_;
};

// The client that renews tokens: the same settings without AuthInterceptor,
// so a renewal never waits for a renewal.
class RefreshApiClient {
 public:
  RefreshApiClient();

  const std::shared_ptr<HttpClient>& client() const { return client_; }

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tallora
