#pragma once

#include "core/network/http/http_request_options.h"
#include "core/network/http/http_response.h"
#include "core/network/http/http_transport_error.h"

#include <QCoroTask>

#include <optional>

namespace tallora {

// What a hook decided: pass the value on to the next interceptor, end the
// request with a reply, or end it with an error. Resolving or rejecting ends
// the request there: later interceptors do not see it.
template <typename T>
struct Interception {
  enum class Kind { next, resolve, reject };

  static Interception next(T value) { return Interception{Kind::next, std::move(value), {}, {}}; }
  static Interception resolve(HttpResponse response) {
    return Interception{Kind::resolve, {}, std::move(response), {}};
  }
  static Interception reject(HttpTransportError error) {
    return Interception{Kind::reject, {}, {}, std::move(error)};
  }

  Kind kind = Kind::next;
  std::optional<T> value;
  std::optional<HttpResponse> response;
  std::optional<HttpTransportError> error;
};

using RequestInterception = Interception<HttpRequestOptions>;
using ResponseInterception = Interception<HttpResponse>;
using ErrorInterception = Interception<HttpTransportError>;

// One link of a client's chain. Requests visit the interceptors in order, then
// replies or errors visit them in the same order. Every hook passes on by
// default. A hook that throws fails the request with that exception.
class HttpInterceptor {
 public:
  // The hooks an interceptor overrides; the chain passes the others by
  // without calling them (each call is a coroutine of its own).
  enum Hook { requests = 1, replies = 2, errors = 4, allHooks = requests | replies | errors };

  virtual ~HttpInterceptor() = default;
  virtual int hooks() const { return allHooks; }

  virtual QCoro::Task<RequestInterception> onRequest(HttpRequestOptions options) {
    co_return RequestInterception::next(std::move(options));
  }
  virtual QCoro::Task<ResponseInterception> onResponse(HttpResponse response) {
    co_return ResponseInterception::next(std::move(response));
  }
  virtual QCoro::Task<ErrorInterception> onError(HttpTransportError error) {
    co_return ErrorInterception::next(std::move(error));
  }
};

}  // namespace tallora
