/*
 * Carries a failed request's kind, options and, where there is one, the reply or the mapped
 * exception, and derives a status and a log text from them. The text is built from the kind, the
 * message and the mapped exception's own text, never from the stored request or reply.
 */
#include "core/network/http/http_transport_error.h"

namespace tallora {

HttpTransportError::HttpTransportError(Kind kind, HttpRequestOptions request, const QString& message,
                                       std::optional<HttpResponse> response,
                                       std::optional<ApiException> apiException)
    : AppError(message),
      kind_(kind),
      request_(std::move(request)),
      response_(std::move(response)),
      apiException_(std::move(apiException)) {}

HttpTransportError HttpTransportError::badResponse(HttpResponse response) {
  // Copied out first, because `response` is moved into the error below.
  HttpRequestOptions request = response.request;
  const QString message =
      QStringLiteral("El servidor respondió con un error (HTTP %1).").arg(response.statusCode);
  return HttpTransportError(Kind::badResponse, std::move(request), message, std::move(response));
}

// The reply's status wins when both are present; a timeout or lost connection normally has neither
// and gives none.
std::optional<int> HttpTransportError::statusCode() const {
  if (response_) return response_->statusCode;
  if (apiException_) return apiException_->statusCode();
  return std::nullopt;
}

QString HttpTransportError::kindName(Kind kind) {
  switch (kind) {
    case Kind::timeout: return QStringLiteral("timeout");
    case Kind::connection: return QStringLiteral("connection");
    case Kind::badResponse: return QStringLiteral("badResponse");
    case Kind::cancel: return QStringLiteral("cancel");
    // Leaves the switch so that a value outside the enum is named "unknown" too.
    case Kind::unknown: break;
  }
  return QStringLiteral("unknown");
}

QString HttpTransportError::toString() const {
  QString text = QStringLiteral("HttpTransportError [") + kindName(kind_) + QStringLiteral("]: ") + message();
  if (apiException_) text += QStringLiteral("\nError: ") + apiException_->toString();
  return text;
}

}  // namespace tallora
