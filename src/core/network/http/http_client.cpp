/*
 * Sends HTTP requests through a chain of interceptors. The verb methods shape the options with
 * withMethod and hand them to send, which fills in the client's defaults and starts runChain. That
 * coroutine runs the request hooks, makes the transfer, then runs either the reply hooks or the
 * error hooks, never both for one request.
 */
#include "core/network/http/http_client.h"

#include "core/network/http/http_transfer.h"

namespace tallora {
namespace {

using Interceptors = QList<std::shared_ptr<HttpInterceptor>>;

// The network manager and the interceptor list are taken by value so that the coroutine frame owns
// them: the request survives the client, and an interceptor added meanwhile does not disturb the
// loops.
QCoro::Task<HttpResponse> runChain(std::shared_ptr<QNetworkAccessManager> network, Interceptors interceptors,
                                   HttpRequestOptions options) {
  for (const auto& interceptor : interceptors) {
    if (!(interceptor->hooks() & HttpInterceptor::requests)) continue;
    RequestInterception step = co_await interceptor->onRequest(std::move(options));
    // A resolve or reject here skips the transfer as well as the reply and error hooks, even those
    // of interceptors already visited.
    if (step.kind == RequestInterception::Kind::resolve) co_return std::move(*step.response);
    if (step.kind == RequestInterception::Kind::reject) throw *step.error;
    options = std::move(*step.value);
  }

  // The outcome is stored because co_await is not allowed inside a catch handler; the error hooks
  // have to run after it. An exception of another type leaves at once, without visiting them.
  std::optional<HttpResponse> response;
  std::optional<HttpTransportError> error;
  try {
    response = co_await performHttpTransfer(network, std::move(options));
  } catch (const HttpTransportError& e) {
    error = e;
  }

  if (response) {
    for (const auto& interceptor : interceptors) {
      if (!(interceptor->hooks() & HttpInterceptor::replies)) continue;
      ResponseInterception step = co_await interceptor->onResponse(std::move(*response));
      // Thrown outside the try block above, so a rejected reply does not go through the error
      // hooks.
      if (step.kind == ResponseInterception::Kind::reject) throw *step.error;
      response = std::move(step.kind == ResponseInterception::Kind::next ? step.value : step.response);
      if (step.kind == ResponseInterception::Kind::resolve) break;
    }
    co_return std::move(*response);
  }

  for (const auto& interceptor : interceptors) {
    if (!(interceptor->hooks() & HttpInterceptor::errors)) continue;
    ErrorInterception step = co_await interceptor->onError(std::move(*error));
    if (step.kind == ErrorInterception::Kind::resolve) co_return std::move(*step.response);
    if (step.kind == ErrorInterception::Kind::reject) throw *step.error;
    // The next interceptor sees the replacement, and the last one passed on is what the caller
    // gets.
    error = std::move(step.value);
  }
  throw *error;
}

// An empty `body` argument leaves the one in `request` as it is, so get() does not clear a body
// set in its options.
HttpRequestOptions withMethod(HttpRequestOptions request, const char* method, const QString& path, HttpBody body) {
  request.method = QString::fromLatin1(method);
  request.path = path;
  if (!std::holds_alternative<std::monostate>(body)) request.body = std::move(body);
  return request;
}

}  // namespace

HttpClient::HttpClient(HttpClientOptions options)
    // Deleted later: the last request may end inside one of its replies' signals.
    : options_(std::move(options)),
      network_(new QNetworkAccessManager, [](QNetworkAccessManager* network) { network->deleteLater(); }) {}

void HttpClient::addInterceptor(std::shared_ptr<HttpInterceptor> interceptor) {
  interceptors_.append(std::move(interceptor));
}

QCoro::Task<HttpResponse> HttpClient::send(HttpRequestOptions request) {
  if (request.baseUrl.isEmpty()) request.baseUrl = options_.baseUrl;
  // Tests for unset, not for zero: a request with 0 ms keeps its 0 even when the client's value is
  // 5000 ms.
  if (!request.connectTimeout) request.connectTimeout = options_.connectTimeout;
  if (!request.sendTimeout) request.sendTimeout = options_.sendTimeout;
  if (!request.receiveTimeout) request.receiveTimeout = options_.receiveTimeout;
  // Starts from the client's headers so that merging lets the request win. A default "Accept: a"
  // and a request's "accept: b" become the single field "Accept: b".
  HttpHeaders headers = options_.headers;
  headers.merge(request.headers);
  request.headers = std::move(headers);
  // Not a coroutine itself: nothing of the client is touched once the request waits.
  return runChain(network_, interceptors_, std::move(request));
}

QCoro::Task<HttpResponse> HttpClient::get(const QString& path, HttpRequestOptions request) {
  return send(withMethod(std::move(request), "GET", path, {}));
}

QCoro::Task<HttpResponse> HttpClient::post(const QString& path, HttpBody body, HttpRequestOptions request) {
  return send(withMethod(std::move(request), "POST", path, std::move(body)));
}

QCoro::Task<HttpResponse> HttpClient::put(const QString& path, HttpBody body, HttpRequestOptions request) {
  return send(withMethod(std::move(request), "PUT", path, std::move(body)));
}

QCoro::Task<HttpResponse> HttpClient::patch(const QString& path, HttpBody body, HttpRequestOptions request) {
  return send(withMethod(std::move(request), "PATCH", path, std::move(body)));
}

QCoro::Task<HttpResponse> HttpClient::del(const QString& path, HttpBody body, HttpRequestOptions request) {
  return send(withMethod(std::move(request), "DELETE", path, std::move(body)));
}

}  // namespace tallora
