#pragma once

#include "core/errors/app_errors.h"
#include "core/network/api_exception.h"
#include "core/network/http/http_request_options.h"
#include "core/network/http/http_response.h"

#include <optional>

namespace tallora {

// A request that did not end in a successful reply: no answer in time, no
// connection, an error status, cancelled, or mapped by an interceptor. Its
// text never holds headers or bodies, so it is safe to log and to show.
class HttpTransportError : public AppError {
 public:
  enum class Kind { timeout, connection, badResponse, cancel, unknown };

  HttpTransportError(Kind kind, HttpRequestOptions request, const QString& message,
                     std::optional<HttpResponse> response = std::nullopt,
                     std::optional<ApiException> apiException = std::nullopt);

  // An error status: kind badResponse with the reply attached.
  static HttpTransportError badResponse(HttpResponse response);

  Kind kind() const { return kind_; }
  const HttpRequestOptions& request() const { return request_; }
  const std::optional<HttpResponse>& response() const { return response_; }
  // The error a mapping interceptor made of the reply.
  const std::optional<ApiException>& apiException() const { return apiException_; }
  // The reply's status, or the status the mapped ApiException kept.
  std::optional<int> statusCode() const;

  QString toString() const override;
  static QString kindName(Kind kind);

 private:
  Kind kind_;
  HttpRequestOptions request_;
  std::optional<HttpResponse> response_;
  std::optional<ApiException> apiException_;
};

}  // namespace tallora
