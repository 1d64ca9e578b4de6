/*
 * Turns a captured exception into text for a person, or into facts a screen can branch on. The
 * text functions share one lookup, which tries the server's message, then a sentence for the HTTP
 * status, then the error's own message; they differ in what they return when it finds nothing. An
 * exception_ptr cannot be inspected directly, so the error is rethrown locally and its type is
 * picked by the catch clauses.
 */
#include "core/network/user_message.h"

#include "core/errors/app_errors.h"
#include "core/network/api_exception.h"
#include "core/network/http/http_transport_error.h"
#include "platform/errors/platform_error.h"

namespace tallora {
namespace {

// An error status that came without the server's own words.
QString statusMessage(int status) {
  if (status == 401) return QStringLiteral("Tu sesión ya no es válida. Vuelve a iniciar sesión.");
  if (status == 403) return QStringLiteral("No tienes permiso para realizar esta acción.");
  if (status == 404) return QStringLiteral("El servidor no encontró lo solicitado.");
  // 504 has to be matched before the range from 500 up, which would otherwise give it the general
  // server sentence.
  if (status == 408 || status == 504) return QStringLiteral("El servidor tardó demasiado en responder. Inténtalo de nuevo.");
  if (status >= 500) {
    return QStringLiteral("El servidor tuvo un problema y no pudo atender la solicitud. Inténtalo de nuevo en unos minutos.");
  }
  return QStringLiteral("El servidor no aceptó la solicitud. Inténtalo de nuevo.");
}

// The words a failure brings: the server's, a sentence for its status, or the
// app's own text; none where only the generic sentence would serve.
std::optional<QString> ownMessageOf(std::exception_ptr error) {
  if (std::optional<QString> server = serverMessageOf(error)) return server;
  try {
    if (error) std::rethrow_exception(error);
  } catch (const HttpTransportError& e) {
    // A bad response with a status gets the status sentence, so the transport error's own message
    // is used only for other kinds or when the status is missing.
    if (e.kind() == HttpTransportError::Kind::badResponse && e.statusCode()) return statusMessage(*e.statusCode());
    if (!e.message().trimmed().isEmpty()) return e.message().trimmed();
  } catch (const AppError& e) {
    if (!e.message().trimmed().isEmpty()) return e.message().trimmed();
  } catch (const PlatformError& e) {
    if (!e.message().trimmed().isEmpty()) return e.message().trimmed();
  } catch (...) {
  }
  return std::nullopt;
}

}  // namespace

std::optional<QString> serverMessageOf(std::exception_ptr error) {
  const auto api = ApiException::from(error);
  // A message of nothing but spaces counts as no message, so the lookup moves on to its next
  // source.
  if (!api || api->message().trimmed().isEmpty()) return std::nullopt;
  return api->message().trimmed();
}

QString userMessageOf(std::exception_ptr error) {
  return ownMessageOf(error).value_or(QStringLiteral("Ocurrió un error inesperado. Inténtalo de nuevo."));
}

QString userMessageOr(std::exception_ptr error, const QString& fallback) {
  // Null is tested here because userMessageOf ends in a generic sentence, which would otherwise
  // take the place of the fallback.
  const QString text = error ? userMessageOf(error).trimmed() : QString();
  return text.isEmpty() ? fallback : text;
}

QString specificMessageOr(std::exception_ptr error, const QString& fallback) {
  return ownMessageOf(error).value_or(fallback);
}

std::optional<int> httpStatusOf(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const HttpTransportError& e) {
    return e.statusCode();
  } catch (const ApiException& e) {
    return e.statusCode();
  } catch (...) {
  }
  return std::nullopt;
}

bool isConnectionFailure(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const HttpTransportError& e) {
    // The kind alone does not settle it: a timeout that still carries a response or a server error
    // counts as answered.
    const bool noReply = e.kind() == HttpTransportError::Kind::connection || e.kind() == HttpTransportError::Kind::timeout;
    return noReply && !e.response() && !e.apiException();
  } catch (...) {
  }
  return false;
}

}  // namespace tallora
