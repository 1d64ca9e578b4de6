#pragma once

#include "core/errors/app_errors.h"
#include "core/network/api_error.h"

#include <QList>
#include <QMap>
#include <QString>

#include <exception>
#include <optional>

namespace tallora {

// A request the server refused, or that failed with an error reply.
class ApiException : public AppError {
 public:
  ApiException(QString code, const QString& message, std::optional<int> statusCode = std::nullopt,
               std::optional<QList<ApiError>> errors = std::nullopt);

  const QString& code() const { return code_; }
  // The HTTP status when the error came from an error reply.
  std::optional<int> statusCode() const { return statusCode_; }
  const std::optional<QList<ApiError>>& errors() const { return errors_; }

  // The message of the first error naming `field`.
  std::optional<QString> getFieldError(const QString& field) const;
  // Field to message; a later error of the same field wins.
  QMap<QString, QString> fieldErrors() const;

  QString toString() const override;

  // The ApiException a failure is or carries (a transport error mapped from an
  // error reply carries one); none for any other failure.
  static std::optional<ApiException> from(std::exception_ptr error);

 private:
  QString code_;
  std::optional<int> statusCode_;
  std::optional<QList<ApiError>> errors_;
};

}  // namespace tallora
