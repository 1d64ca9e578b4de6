#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace tallora {

// What the password pages say about a failed request. For a failure of the
// HTTP layer: the first field error's message the server sent, else its
// message, else a text chosen by the HTTP status; for any other failure the
// page's prefix followed by the failure's text form.
class PasswordErrorText {
 public:
  // Reset-password: 400 → link expired or used, 404 → service unavailable.
  static QString forReset(std::exception_ptr error);
  // Change-password: 401 → session expired.
  static QString forChange(std::exception_ptr error);

  // The server's own words carried by an HTTP failure; none for other failures
  // or when the reply named nothing.
  static std::optional<QString> serverMessage(std::exception_ptr error);
  // The HTTP status of an HTTP failure, from its reply or its mapped error.
  static std::optional<int> statusCode(std::exception_ptr error);
  static bool isHttpFailure(std::exception_ptr error);
};

}  // namespace tallora
