#pragma once

#include "core/network/http/http_interceptor.h"

namespace tallora {

// The last interceptor of both clients: an error reply whose body is a JSON
// object becomes a transport error carrying an ApiException with the body's
// code, message and field errors and the HTTP status, without the reply.
// Every other error passes on unchanged.
class ErrorInterceptor final : public HttpInterceptor {
 public:
  int hooks() const override { return errors; }
  QCoro::Task<ErrorInterception> onError(HttpTransportError error) override;

  // The ApiException of an error body; codes or messages that are not texts
  // count as absent, malformed field errors are skipped.
  static ApiException fromErrorBody(const QJsonObject& body, int status);
};

}  // namespace tallora
