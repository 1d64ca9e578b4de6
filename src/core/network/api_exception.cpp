/*
 * Holds a failed request's code, status and field errors, and finds such an exception inside a
 * caught failure. A missing error list and an empty one give the same answers in the lookups by
 * field.
 */
#include "core/network/api_exception.h"

#include "core/network/http/http_transport_error.h"

namespace tallora {

ApiException::ApiException(QString code, const QString& message, std::optional<int> statusCode,
                           std::optional<QList<ApiError>> errors)
    : AppError(message), code_(std::move(code)), statusCode_(statusCode), errors_(std::move(errors)) {}

std::optional<QString> ApiException::getFieldError(const QString& field) const {
  if (!errors_) return std::nullopt;
  for (const ApiError& error : *errors_) {
    if (error.field == field) return error.message;
  }
  return std::nullopt;
}

// insert() replaces, so for two errors of one field this keeps the second message while
// getFieldError() gives the first.
QMap<QString, QString> ApiException::fieldErrors() const {
  QMap<QString, QString> result;
  if (!errors_) return result;
  for (const ApiError& error : *errors_) result.insert(error.field, error.message);
  return result;
}

QString ApiException::toString() const {
  return QStringLiteral("ApiException(code: ") + code_ + QStringLiteral(", message: ") + message() +
         QStringLiteral(", statusCode: ") + (statusCode_ ? QString::number(*statusCode_) : QStringLiteral("null")) +
         u')';
}

// Rethrowing is how the type behind the pointer is found; a null pointer skips it, and other types
// are swallowed and give none.
std::optional<ApiException> ApiException::from(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return e;
  } catch (const HttpTransportError& e) {
    return e.apiException();
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace tallora
