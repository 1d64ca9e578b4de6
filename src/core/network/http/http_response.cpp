#include "core/network/http/http_response.h"

#include "core/errors/app_errors.h"

namespace tallora {

QJsonObject HttpResponse::requireJsonObject() const {
  if (!json.isObject()) {
    throw FormatException(QStringLiteral("La respuesta del servidor no es un objeto JSON válido."));
  }
  return json.toObject();
}

}  // namespace tallora
