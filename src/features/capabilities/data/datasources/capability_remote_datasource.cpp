/*
 * Fetches the tenant's capability profile and checks the reply in steps before parsing it. The
 * outer object comes first, then the success flag, then the data, so a refusal is reported with
 * its own code and message and not as missing data.
 */
#include "features/capabilities/data/datasources/capability_remote_datasource.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"
#include "core/network/api_exception.h"
#include "core/network/http/http_client.h"

namespace tallora {

QCoro::Task<TenantCapabilityProfileModel> CapabilityRemoteDatasourceImpl::getMyProfile() {
  const HttpResponse reply = co_await client_->get(QStringLiteral("/platform/capabilities/me"));
  if (!reply.json.isObject()) throw StateError(QStringLiteral("La respuesta de capacidades es inválida."));
  const QJsonObject body = reply.json.toObject();
  const QString model = QStringLiteral("Respuesta");
  // A reply without the flag counts as a refusal.
  const bool success = json::optionalBool(body, QStringLiteral("success"), model).value_or(false);
  const auto code = json::optionalString(body, QStringLiteral("code"), model);
  const auto message = json::optionalString(body, QStringLiteral("message"), model);
  if (!success) {
    throw ApiException(code.value_or(QStringLiteral("CAPABILITIES_GET_ERROR")),
                       message.value_or(QStringLiteral("No se pudieron obtener las capacidades de tu plan.")));
  }
  const QJsonValue data = body.value(QStringLiteral("data"));
  // An absent or null profile is told apart from one of the wrong type, which gets its own message
  // below.
  if (data.isUndefined() || data.isNull()) {
    throw StateError(QStringLiteral("La API no devolvió el perfil de capacidades."));
  }
  if (!data.isObject()) throw StateError(QStringLiteral("El perfil de capacidades tiene un formato inválido."));
  co_return TenantCapabilityProfileModel::fromJson(data.toObject());
}

}  // namespace tallora
