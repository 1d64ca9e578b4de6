/*
 * Sends the tax requests and turns each reply into models. Every reply passes through
 * `readEnveloped`, which checks the body, lets a reader parse the data and then checks the
 * envelope's success; the calls differ only in their reader and their set of error texts. Nothing
 * is cached between calls.
 */
#include "features/tax/data/datasources/tax_remote_datasource.h"

#include "core/errors/app_errors.h"
#include "core/errors/invalid_argument_error.h"
#include "core/network/api_exception.h"
#include "core/network/api_response.h"
#include "core/network/http/http_client.h"
#include "core/network/path_segment.h"

#include <QJsonArray>

namespace tallora {
namespace {

// What one call says about a reply it cannot use.
struct CallTexts {
  // The body is not a JSON object.
  QString invalidBody;
  // The data has the wrong JSON kind, such as an object where a list is expected.
  QString invalidData;
  // The envelope reports success but carries no data.
  QString missingData;
};

const CallTexts kListTexts{QStringLiteral("La respuesta de impuestos no tiene un formato válido."),
                           QStringLiteral("La respuesta no contiene una lista válida de impuestos."),
                           QStringLiteral("La respuesta no contiene los impuestos.")};
const CallTexts kCreateTexts{QStringLiteral("La respuesta de creación del impuesto no tiene un formato válido."),
                             QStringLiteral("La respuesta no contiene información válida del impuesto creado."),
                             QStringLiteral("La respuesta no contiene el impuesto creado.")};
const CallTexts kUpdateTexts{
    QStringLiteral("La respuesta de actualización del impuesto no tiene un formato válido."),
    QStringLiteral("La respuesta no contiene información válida del impuesto actualizado."),
    QStringLiteral("La respuesta no contiene el impuesto actualizado.")};

// The envelope's data, read by `reader` while the envelope is read.
template <class T, class Reader>
T readEnveloped(const HttpResponse& reply, const CallTexts& texts, Reader reader) {
  if (!reply.json.isObject()) throw FormatException(texts.invalidBody);
  const auto envelope = ApiResponse<T>::fromJson(reply.json.toObject(), reader);
  // Success is checked before missing data, so a refusal without data reaches the caller with the
  // server's code and message and not as a format error.
  if (!envelope.success) throw ApiException(envelope.code, envelope.message, reply.statusCode, envelope.errors);
  if (!envelope.data) throw FormatException(texts.missingData);
  return *envelope.data;
}

TaxModel readOne(const HttpResponse& reply, const CallTexts& texts) {
  // Capturing `texts` by reference is fine because the reader runs before `readEnveloped` returns.
  return readEnveloped<TaxModel>(reply, texts, [&texts](const QJsonValue& data) {
    if (!data.isObject()) throw FormatException(texts.invalidData);
    return TaxModel::fromJson(data.toObject());
  });
}

}  // namespace

// Shared with the repository, so both layers apply the same rule. The error carries the text as it
// was given, not the trimmed one.
QString requireTaxId(const QString& taxId) {
  const QString trimmed = taxId.trimmed();
  if (trimmed.isEmpty()) {
    throw InvalidArgumentError(QStringLiteral("taxId"), taxId,
                               QStringLiteral("El identificador del impuesto no puede estar vacío."));
  }
  return trimmed;
}

TaxRemoteDatasource::TaxRemoteDatasource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

QCoro::Task<QList<TaxModel>> TaxRemoteDatasource::getTaxesByType(TaxType type) {
  const HttpResponse reply = co_await client_->get(QStringLiteral("/taxes/type/") + taxTypeValue(type));
  co_return readEnveloped<QList<TaxModel>>(reply, kListTexts, [](const QJsonValue& data) {
    if (!data.isArray()) throw FormatException(kListTexts.invalidData);
    QList<TaxModel> taxes;
    // One bad item fails the whole read; the caller does not get a partial list. Server order is
    // kept.
    for (const QJsonValue& item : data.toArray()) {
      if (!item.isObject()) {
        throw FormatException(QStringLiteral("Uno de los impuestos recibidos no tiene un formato válido."));
      }
      taxes << TaxModel::fromJson(item.toObject());
    }
    return taxes;
  });
}

QCoro::Task<TaxModel> TaxRemoteDatasource::createTax(CreateTaxRequest request) {
  // The first `toJson` builds the ordered object, the second its bytes. The body is complete
  // before the coroutine first suspends.
  const QByteArray body = request.toJson().toJson();
  const HttpResponse reply = co_await client_->post(QStringLiteral("/taxes"), body);
  co_return readOne(reply, kCreateTexts);
}

QCoro::Task<TaxModel> TaxRemoteDatasource::updateTax(UpdateTaxRequest request, QString taxId) {
  // Runs before the request is built. As this is a coroutine, the caller sees the error when it
  // awaits the task.
  const QString id = requireTaxId(taxId);
  const QByteArray body = request.toJson().toJson();
  // The id comes from the caller, so it is encoded as a path segment; the type text in
  // `getTaxesByType` is one of a few fixed words and is appended as it is.
  const HttpResponse reply = co_await client_->put(QStringLiteral("/taxes/") + encodePathSegment(id), body);
  co_return readOne(reply, kUpdateTexts);
}

}  // namespace tallora
