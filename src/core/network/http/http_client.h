#pragma once

#include "core/network/http/http_interceptor.h"
#include "core/network/http/http_request_options.h"
#include "core/network/http/http_response.h"

#include <QCoroTask>
#include <QList>
#include <QNetworkAccessManager>

#include <chrono>
#include <memory>

namespace tallora {

// What a client fills into every request that leaves it unset.
struct HttpClientOptions {
  QString baseUrl;
  std::chrono::milliseconds connectTimeout{0};
  std::chrono::milliseconds sendTimeout{0};
  std::chrono::milliseconds receiveTimeout{0};
  // Sent with every request; the request's own headers win.
  HttpHeaders headers;
};

// An HTTP client over QNetworkAccessManager with an interceptor chain.
//
// A request first gets the client's defaults, then visits every interceptor's
// `onRequest` in order, goes out, and its reply visits every `onResponse` (an
// error every `onError`) in the same order. A request that is running keeps
// what it needs alive: the client may go away before it ends.
class HttpClient {
 public:
  explicit HttpClient(HttpClientOptions options = {});
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Appended to the chain; requests already running keep the chain they started with.
  void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);

  // Fails with HttpTransportError (or what an interceptor threw).
  QCoro::Task<HttpResponse> send(HttpRequestOptions request);

  QCoro::Task<HttpResponse> get(const QString& path, HttpRequestOptions request = {});
  QCoro::Task<HttpResponse> post(const QString& path, HttpBody body = {}, HttpRequestOptions request = {});
  QCoro::Task<HttpResponse> put(const QString& path, HttpBody body = {}, HttpRequestOptions request = {});
  QCoro::Task<HttpResponse> patch(const QString& path, HttpBody body = {}, HttpRequestOptions request = {});
  QCoro::Task<HttpResponse> del(const QString& path, HttpBody body = {}, HttpRequestOptions request = {});

 private:
  HttpClientOptions options_;
  std::shared_ptr<QNetworkAccessManager> network_;
  QList<std::shared_ptr<HttpInterceptor>> interceptors_;
};

}  // namespace tallora
