/*
 * Maps a server's error envelope to an ApiException. onError decides whether there is an envelope
 * to read, and fromErrorBody, which keeps no state, reads it so that a member of the wrong type
 * leads to a fallback value rather than a failure.
 */
#include "core/network/error_interceptor.h"

#include <QJsonArray>

namespace tallora {

ApiException ErrorInterceptor::fromErrorBody(const QJsonObject& body, int status) {
  const QJsonValue code = body.value(QStringLiteral("code"));
  const QJsonValue message = body.value(QStringLiteral("message"));
  std::optional<QList<ApiError>> errors;
  // A list that is empty, or whose items are all skipped, still gives an engaged, empty optional;
  // a missing or non-array member gives nullopt.
  if (const QJsonValue list = body.value(QStringLiteral("errors")); list.isArray()) {
    errors.emplace();
    for (const QJsonValue& item : list.toArray()) {
      const QJsonValue field = item.toObject().value(QStringLiteral("field"));
      const QJsonValue text = item.toObject().value(QStringLiteral("message"));
      if (field.isString() && text.isString()) errors->append(ApiError{field.toString(), text.toString()});
    }
  }
  return ApiException(code.isString() ? code.toString() : QStringLiteral("UNKNOWN_ERROR"),
                      message.isString() ? message.toString() : QStringLiteral("Error inesperado"), status,
                      std::move(errors));
}

QCoro::Task<ErrorInterception> ErrorInterceptor::onError(HttpTransportError error) {
  const std::optional<HttpResponse>& response = error.response();
  if (!response || !response->json.isObject()) co_return ErrorInterception::next(std::move(error));
  ApiException mapped = fromErrorBody(response->json.toObject(), response->statusCode);
  // Copied first because the call below moves `mapped`, and the order in which arguments are
  // evaluated is unspecified.
  const QString message = mapped.message();
  co_return ErrorInterception::reject(
      HttpTransportError(HttpTransportError::Kind::unknown, error.request(), message, std::nullopt, std::move(mapped)));
}

}  // namespace tallora
