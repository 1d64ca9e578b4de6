#include "features/documents/data/document_error.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"
#include "core/network/api_exception.h"
#include "core/network/http/http_transport_error.h"
#include "features/documents/domain/document_envelope.h"

namespace tallora {
namespace {

QString fromReply(const HttpTransportError& error) {
  const std::optional<HttpResponse>& reply = error.response();
  const QJsonObject body = reply ? documentMap(reply->json) : QJsonObject();
  QJsonValue candidate = documentMap(body.value(QStringLiteral("body"))).value(QStringLiteral("message"));
  if (candidate.isUndefined() || candidate.isNull()) candidate = body.value(QStringLiteral("message"));
  if (candidate.isString() && !candidate.toString().isEmpty()) return candidate.toString();
  if (reply && reply->statusCode == 404) {
    return QStringLiteral("El recurso todavía no está disponible. Actualiza e inténtalo de nuevo.");
  }
  return QStringLiteral("No se pudo completar la solicitud. Revisa la conexión e inténtalo nuevamente.");
}

}  // namespace

QString documentError(std::exception_ptr error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const ApiException& e) {
    return e.message();
  } catch (const HttpTransportError& e) {
    if (e.apiException()) return e.apiException()->message();
    return fromReply(e);
  } catch (const FormatException& e) {
    return e.message();
  } catch (...) {
  }
  return QStringLiteral("No se pudo completar la operación.");
}

}  // namespace tallora
