/*
 * Decodes reply bodies and gives callers that need an object a checked way to get it.
 */
#include "core/network/http/http_response.h"

#include "core/errors/app_errors.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tallora {

// Throws for an array and for an undefined `json` alike.
QJsonObject HttpResponse::requireJsonObject() const {
  if (!json.isObject()) {
    throw FormatException(QStringLiteral("La respuesta del servidor no es un objeto JSON válido."));
  }
  return json.toObject();
}

// Failure is reported as undefined, not by throwing, so a body that does not parse still leaves
// its bytes usable.
QJsonValue decodeJsonBody(const QByteArray& body) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError) return QJsonValue(QJsonValue::Undefined);
  if (document.isObject()) return document.object();
  if (document.isArray()) return document.array();
  return QJsonValue(QJsonValue::Undefined);
}

}  // namespace tallora
