/*
 * Turns the list, create and update calls for emission points into HTTP requests and their JSON
 * replies into models. Each call checks its arguments before it touches the client, so a blank id
 * or a negative page costs no request; being coroutines, they deliver that exception when the task
 * is awaited. Create and update share one draft check and one reply reader and differ in verb,
 * path and error texts. The list call reads its own envelope, because it also has to accept a
 * reply without a body.
 */
#include "features/taxpayer/data/datasources/emission_point_remote_datasource.h"

#include "core/errors/app_errors.h"
#include "core/network/api_exception.h"
#include "core/network/api_response.h"
#include "core/network/http/http_client.h"
#include "core/network/path_segment.h"

namespace tallora {
namespace {

// The messages for the three ways a create or update reply can be unreadable, in the order
// readPoint meets them: the body is not an object, "data" is not an object, or there is no data at
// all.
struct PointReplyTexts {
  QString invalidBody;
  QString invalidData;
  QString missingData;
};

// Initialised by position, so the order of the texts must follow the fields of PointReplyTexts.
const PointReplyTexts kCreatePointTexts{
    QStringLiteral("La respuesta de creación del punto de emisión no tiene un formato válido."),
    QStringLiteral("La respuesta no contiene información válida del punto de emisión creado."),
    QStringLiteral("La respuesta no contiene el punto de emisión creado.")};
const PointReplyTexts kUpdatePointTexts{
    QStringLiteral("La respuesta de actualización del punto de emisión no tiene un formato válido."),
    QStringLiteral("La respuesta no contiene información válida del punto de emisión actualizado."),
    QStringLiteral("La respuesta no contiene el punto de emisión actualizado.")};

// Stops at the first blank field, so a draft with neither code nor name reports only the code.
// Trimming serves the test alone: the draft is not changed, and a code such as " 001 " passes with
// its spaces.
void checkDraft(const EmissionPointDraft& draft) {
  if (draft.establishmentId.trimmed().isEmpty()) {
    throw ArgumentError(QStringLiteral("establishmentId: El identificador del establecimiento no puede estar vacío."));
  }
  if (draft.code.trimmed().isEmpty()) {
    throw ArgumentError(QStringLiteral("code: El código del punto de emisión no puede estar vacío."));
  }
  if (draft.name.trimmed().isEmpty()) {
    throw ArgumentError(QStringLiteral("name: El nombre del punto de emisión no puede estar vacío."));
  }
}

// The envelope of a create or update reply. A refusal carries the server's
// field errors so the form can show them under their fields.
EmissionPointModel readPoint(const HttpResponse& reply, const PointReplyTexts& texts) {
  // Tested first because toObject() on a value that is not an object gives an empty object, which
  // would hide the real problem.
  if (!reply.json.isObject()) throw FormatException(texts.invalidBody);
  const auto envelope = ApiResponse<EmissionPointModel>::fromJson(reply.json.toObject(), [&](const QJsonValue& data) {
    if (!data.isObject()) throw FormatException(texts.invalidData);
    return EmissionPointModel::fromJson(data.toObject());
  });
  // A refusal is raised before the data test, so a refused request without data reports the
  // server's reason and not the missing point.
  if (!envelope.success) throw ApiException(envelope.code, envelope.message, reply.statusCode, envelope.errors);
  if (!envelope.data) throw FormatException(texts.missingData);
  return *envelope.data;
}

}  // namespace

// Pages count from zero and hold at least one item. The id is trimmed once and that trimmed form
// is what goes into the path.
QCoro::Task<EmissionPointPageModel> EmissionPointRemoteDatasource::getEmissionPointsByEstablishment(
    QString establishmentId, int page, int size) {
  const QString id = establishmentId.trimmed();
  if (id.isEmpty()) {
    throw ArgumentError(QStringLiteral("establishmentId: El identificador del establecimiento no puede estar vacío."));
  }
  if (page < 0) throw ArgumentError(QStringLiteral("page (%1): El número de página no puede ser negativo.").arg(page));
  if (size < 1) {
    throw ArgumentError(QStringLiteral("size (%1): El tamaño de página debe ser mayor que cero.").arg(size));
  }
  HttpRequestOptions options;
  options.query = {{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("size"), QString::number(size)}};
  const HttpResponse reply =
      co_await client_->get(QStringLiteral("/emission-points/establishment/") + encodePathSegment(id), options);
  // A 204 has no body, so it must be handled before the JSON test below, which would reject it as
  // malformed. The empty page repeats the requested page and size and is both first and last, so a
  // caller paging through the list stops here.
  if (reply.statusCode == 204) {
    EmissionPointPageModel empty;
    empty.page = page;
    empty.size = size;
    empty.first = true;
    empty.last = true;
    co_return empty;
  }
  if (!reply.json.isObject()) {
    throw FormatException(QStringLiteral("La respuesta de puntos de emisión no tiene un formato válido."));
  }
  const auto envelope = ApiResponse<EmissionPointPageModel>::fromJson(reply.json.toObject(), [](const QJsonValue& data) {
    if (!data.isObject()) {
      throw FormatException(QStringLiteral("La respuesta no contiene información válida de puntos de emisión."));
    }
    return EmissionPointPageModel::fromJson(data.toObject());
  });
  if (!envelope.success) throw ApiException(envelope.code, envelope.message, reply.statusCode);
  if (!envelope.data) throw FormatException(QStringLiteral("La respuesta no contiene los puntos de emisión."));
  co_return *envelope.data;
}

// The draft check runs before the body is built; the server's version of the new point is
// returned, not the one sent.
QCoro::Task<EmissionPointModel> EmissionPointRemoteDatasource::createEmissionPoint(CreateEmissionPointRequest request) {
  checkDraft(request.draft);
  HttpBody body = QJsonValue(request.toJson());
  const HttpResponse reply = co_await client_->post(QStringLiteral("/emission-points/"), std::move(body));
  co_return readPoint(reply, kCreatePointTexts);
}

QCoro::Task<EmissionPointModel> EmissionPointRemoteDatasource::updateEmissionPoint(
    QString id, UpdateEmissionPointRequestModel request) {
  // The path uses the trimmed id, so " 7 " updates ".../7". The id is checked before the draft,
  // and a call with both wrong reports the id.
  const QString pointId = id.trimmed();
  if (pointId.isEmpty()) {
    throw ArgumentError(QStringLiteral("emissionPointId: El identificador del punto de emisión no puede estar vacío."));
  }
  checkDraft(request.draft);
  HttpBody body = QJsonValue(request.toJson());
  const HttpResponse reply =
      co_await client_->put(QStringLiteral("/emission-points/") + encodePathSegment(pointId), std::move(body));
  co_return readPoint(reply, kUpdatePointTexts);
}

}  // namespace tallora
