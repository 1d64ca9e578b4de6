/*
 * Turns a failed HTTP exchange into one ApiException with a code and a Spanish text. It decides in
 * a fixed order: an exception that already carries a specific code, then the HTTP status, then the
 * kind of transport failure, and last whatever message the body offers. The body is read
 * leniently, so a missing or non-object reply simply supplies no code and no message.
 */
#include "features/pdf_signature/data/datasources/pdf_signature_error_mapper.h"

#include "core/json/json_reader.h"

namespace tallora {
namespace {

// Doubles as the mark of an ApiException too vague to pass through and as the code given when
// nothing better is known.
const QString kUnknown = QStringLiteral("UNKNOWN_ERROR");

// The first of "message" and "error" that is not blank, trimmed.
QString bodyMessage(const QJsonObject& body) {
  // The order matters: "error" is read only when "message" is absent or blank, so {"message": " ",
  // "error": "Firma rota"} yields "Firma rota".
  for (const QString& key : {QStringLiteral("message"), QStringLiteral("error")}) {
    const QString text = json::optionalTextForm(body, key).value_or(QString()).trimmed();
    if (!text.isEmpty()) return text;
  }
  return {};
}

}  // namespace

ApiException mapPdfSignatureError(const HttpTransportError& error) {
  // An exception carrying the unknown code goes on to the steps below, where the status can still
  // give it a better code and text.
  if (error.apiException() && error.apiException()->code() != kUnknown) return *error.apiException();

  const std::optional<HttpResponse>& reply = error.response();
  // Stays empty when no reply arrived, which lets the ApiException tell a transport failure from
  // an HTTP status.
  const std::optional<int> status = reply ? std::optional<int>(reply->statusCode) : std::nullopt;
  const QJsonObject body = reply && reply->json.isObject() ? reply->json.toObject() : QJsonObject();
  const QString message = bodyMessage(body);
  const std::optional<QString> code = json::optionalTextForm(body, QStringLiteral("code"));
  const auto orElse = [](const QString& value, const QString& fallback) { return value.isEmpty() ? fallback : value; };

  // No reply counts as 0, which matches no case, so control reaches the timeout and connection
  // tests.
  switch (status.value_or(0)) {
    case 400:
    case 422:
      // For 400, 422 and 409 the server's own code and message win and the constants only fill
      // gaps; 401, 403 and 413 use fixed texts whatever the body says.
      return ApiException(code.value_or(QStringLiteral("PDF_INVALID")),
                          orElse(message, QStringLiteral("El documento o la firma no son válidos.")), status);
    case 401:
      return ApiException(QStringLiteral("UNAUTHORIZED"), QStringLiteral("Tu sesión expiró. Vuelve a iniciar sesión."),
                          status);
    case 403:
      return ApiException(QStringLiteral("FORBIDDEN"), QStringLiteral("No tienes permiso para firmar documentos PDF."),
                          status);
    case 404:
    case 405:
      // Reading *status is valid here because only a present status can be 404 or 405. A 404 with
      // message "no route" ends in "HTTP 404 (no route)."; without a message the brackets are left
      // out.
      return ApiException(
          QStringLiteral("PDF_ENDPOINT_MISSING"),
          QStringLiteral("El servidor aún no expone la firma de PDF. Actualiza el microservicio taxpayer-service y el "
                         "catálogo del API gateway a la versión que incluye /taxpayer/pdf-documents. Detalle técnico: "
                         "HTTP ") +
              QString::number(*status) + (message.isEmpty() ? QString() : QStringLiteral(" (") + message + u')') +
              u'.',
          status);
    case 409:
      return ApiException(code.value_or(QStringLiteral("IDEMPOTENCY_CONFLICT")),
                          orElse(message, QStringLiteral("Esta operación ya fue procesada con otros datos. Revisa el "
                                                         "documento.")),
                          status);
    case 413:
      return ApiException(QStringLiteral("FILE_TOO_LARGE"), QStringLiteral("El PDF supera el tamaño máximo permitido."),
                          status);
    default:
      break;
  }
  // Tested after the switch, so a reply with one of the statuses above is worded by that status
  // whatever the failure kind.
  if (error.kind() == HttpTransportError::Kind::timeout) {
    return ApiException(QStringLiteral("TIMEOUT"),
                        QStringLiteral("El servidor tardó demasiado en responder. Inténtalo de nuevo."));
  }
  if (error.kind() == HttpTransportError::Kind::connection) {
    return ApiException(QStringLiteral("NO_CONNECTION"),
                        QStringLiteral("Sin conexión con el servidor. Verifica tu red e inténtalo de nuevo."));
  }
  // A 500 without a message reads "Error inesperado (HTTP 500)"; with no reply the number is
  // dropped.
  if (message.isEmpty()) {
    return ApiException(kUnknown,
                        status ? QStringLiteral("Error inesperado (HTTP %1). Inténtalo de nuevo.").arg(*status)
                               : QStringLiteral("Error inesperado. Inténtalo de nuevo."),
                        status);
  }
  return ApiException(code.value_or(kUnknown), message, status);
}

}  // namespace tallora
