/*
 * Turns a failed password request into the text shown to the user. Both entry points sort the
 * failure by type first, then prefer the server's message, and only then choose a text by HTTP
 * status.
 */
#include "features/auth/presentation/state/password_error_text.h"

#include "core/errors/app_errors.h"
#include "core/network/api_exception.h"
#include "core/network/http/http_transport_error.h"
#include "core/network/user_message.h"

namespace tallora {

namespace {

// What the shared client's error mapping puts in when a body has no message.
const QString kMappedWithoutMessage = QStringLiteral("Error inesperado");
// Compared together with the message above; only when both match does serverMessage() treat the
// text as a default.
const QString kMappedWithoutCode = QStringLiteral("UNKNOWN_ERROR");

}  // namespace

// An exception_ptr can only be inspected by rethrowing it, so the type is found by catching it
// again. A null pointer throws nothing and gives false.
bool PasswordErrorText::isHttpFailure(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const HttpTransportError&) {
    return true;
  } catch (...) {
  }
  return false;
}

std::optional<QString> PasswordErrorText::serverMessage(std::exception_ptr error) {
  const std::optional<ApiException> api = ApiException::from(error);
  if (!api) return std::nullopt;
  // The first field error wins over the general message; if its text is empty, the general message
  // is tried next.
  if (api->errors() && !api->errors()->isEmpty()) {
    const QString first = api->errors()->first().message;
    if (!first.isEmpty()) return first;
  }
  const bool mappedDefault = api->message() == kMappedWithoutMessage && api->code() == kMappedWithoutCode;
  if (!api->message().isEmpty() && !mappedDefault) return api->message();
  return std::nullopt;
}

std::optional<int> PasswordErrorText::statusCode(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const HttpTransportError& e) {
    return e.statusCode();
  } catch (...) {
  }
  return std::nullopt;
}

QString PasswordErrorText::forReset(std::exception_ptr error) {
  if (!isHttpFailure(error)) return QStringLiteral("No se pudo restablecer la contraseña: ") + userMessageOf(error);
  if (const auto message = serverMessage(error)) return *message;
  // A missing status becomes 0 and falls to the default text. A 400 reaches its case only without
  // a server message; with one, the line above has already returned it.
  switch (statusCode(error).value_or(0)) {
    case 400: return QStringLiteral("El enlace expiró o ya fue utilizado. Solicita uno nuevo.");
    case 404: return QStringLiteral("Servicio de recuperación no disponible. Inténtalo más tarde.");
    default: return QStringLiteral("No se pudo restablecer la contraseña. Inténtalo de nuevo.");
  }
}

QString PasswordErrorText::forChange(std::exception_ptr error) {
  if (!isHttpFailure(error)) return QStringLiteral("No se pudo cambiar la contraseña: ") + userMessageOf(error);
  if (const auto message = serverMessage(error)) return *message;
  // An empty optional never equals 401, so a failure without a status gets the general text below.
  if (statusCode(error) == 401) return QStringLiteral("Tu sesión expiró. Vuelve a iniciar sesión e inténtalo de nuevo.");
  return QStringLiteral("No se pudo cambiar la contraseña. Inténtalo de nuevo.");
}

}  // namespace tallora
