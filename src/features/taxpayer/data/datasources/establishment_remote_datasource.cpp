/*
 * Fetches one page of establishments and unwraps it from the reply envelope. The page arguments
 * are checked first, then the shape of the body, then the server's verdict, and last the presence
 * of data, so the exception names the earliest thing that went wrong.
 */
#include "features/taxpayer/data/datasources/establishment_remote_datasource.h"

#include "core/errors/app_errors.h"
#include "core/network/api_exception.h"
#include "core/network/api_response.h"
#include "core/network/http/http_client.h"

namespace tallora {

QCoro::Task<EstablishmentPageModel> EstablishmentRemoteDatasource::getEstablishments(int page, int size) {
  // Pages count from zero: page 0 with size 1 is the smallest request that passes.
  if (page < 0) throw ArgumentError(QStringLiteral("page: El número de página no puede ser negativo."));
  if (size < 1) throw ArgumentError(QStringLiteral("size: El tamaño de página debe ser mayor que cero."));
  HttpRequestOptions options;
  options.query = {{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("size"), QString::number(size)}};
  const HttpResponse reply = co_await client_->get(QStringLiteral("/establishments"), options);
  if (!reply.json.isObject()) {
    throw FormatException(QStringLiteral("La respuesta de establecimientos no tiene un formato válido."));
  }
  const auto envelope = ApiResponse<EstablishmentPageModel>::fromJson(reply.json.toObject(), [](const QJsonValue& data) {
    if (!data.isObject()) {
      throw FormatException(QStringLiteral("Los datos de establecimientos no tienen un formato válido."));
    }
    return EstablishmentPageModel::fromJson(data.toObject());
  });
  if (!envelope.success) throw ApiException(envelope.code, envelope.message, reply.statusCode);
  // Reached only when the server reported success, so this exception carries the code and status
  // of a reply that was otherwise accepted.
  if (!envelope.data) {
    throw ApiException(envelope.code, QStringLiteral("La respuesta no contiene información de establecimientos."),
                       reply.statusCode);
  }
  co_return *envelope.data;
}

}  // namespace tallora
