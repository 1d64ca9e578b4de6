/*
 * Sends the stock requests and turns replies into models. Each reply passes through
 * _responseMap(), which insists on a JSON object and applies the "success" check, then through
 * _requiredDataMap() or _movementPage() to find the payload, and finally through a model's
 * fromJson(). Malformed replies raise FormatException and refusals raise
 * ProductInventoryRemoteException. Since the methods are coroutines, these errors, like those for
 * bad arguments, reach the caller when the task is awaited.
 */
#include "features/inventory/data/datasources/product_inventory_remote_datasource.h"

#include "core/errors/invalid_argument_error.h"
#include "core/network/http/http_client.h"
#include "core/network/path_segment.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tallora {
namespace {

const QString kMovementsPath = QStringLiteral("/inventory-movements");

// Returns the trimmed id, so " 42 " is requested as "42", while the error for a blank one carries
// the value as it was received.
QString checkedProductId(const QString& productId) {
  const QString id = productId.trimmed();
  if (id.isEmpty()) {
    throw InvalidArgumentError(QStringLiteral("productId"), productId, QStringLiteral("El identificador no puede estar vacío."));
  }
  return id;
}

// Reads "message" and "code", which may come as scalars of another type: a numeric code 404
// becomes "404". Objects, lists and blank texts count as absent, which lets the caller fall back
// to its fixed text.
std::optional<QString> trimmedText(const QJsonValue& value) {
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  QString text;
  if (value.isString()) {
    text = value.toString();
  } else if (value.isDouble()) {
    text = QString::number(value.toDouble());
  } else if (value.isBool()) {
    text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  }
  text = text.trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

QString ProductInventoryRemoteException::toString() const {
  // Both values go into a single arg() call, so a "%2" inside the code is not taken for a
  // placeholder, as it would be with chained calls.
  if (code_) return QStringLiteral("ProductInventoryRemoteException(code: %1, message: %2)").arg(*code_, message());
  return QStringLiteral("ProductInventoryRemoteException(message: %1)").arg(message());
}

ProductInventoryRemoteDatasource::ProductInventoryRemoteDatasource(std::shared_ptr<HttpClient> client)
    : client_(std::move(client)) {}

// An empty body and a JSON null get the same error. A list at the top level is rejected too; a
// list of movements is accepted only under "data". The "success" check runs before the payload is
// looked at, so a refusal is reported as such even when "data" is missing.
QJsonObject ProductInventoryRemoteDatasource::_responseMap(const HttpResponse& reply) {
  if (!reply.hasJson() || reply.json.isNull()) {
    throw FormatException(QStringLiteral("El servidor devolvió una respuesta vacía."));
  }
  if (!reply.json.isObject()) throw FormatException(QStringLiteral("La respuesta del servidor no contiene JSON válido."));
  const QJsonObject body = reply.json.toObject();
  _validateSuccessResponse(body);
  return body;
}

// A missing or null flag counts as success, but one of another type, such as the text "true", is
// an error and is not converted.
void ProductInventoryRemoteDatasource::_validateSuccessResponse(const QJsonObject& body) {
  const QJsonValue success = body.value(QStringLiteral("success"));
  if (success.isUndefined() || success.isNull()) return;
  if (!success.isBool()) throw FormatException(QStringLiteral("El campo \"success\" debe ser booleano."));
  if (success.toBool()) return;
  const std::optional<QString> message = trimmedText(body.value(QStringLiteral("message")));
  throw ProductInventoryRemoteException(message.value_or(QStringLiteral("No fue posible procesar la operación de inventario.")),
                                        trimmedText(body.value(QStringLiteral("code"))));
}

// The test is for the key, not its value: {"id": "7"} is returned whole as the payload, while
// {"data": null} fails.
QJsonObject ProductInventoryRemoteDatasource::_requiredDataMap(const QJsonObject& body) {
  if (!body.contains(QStringLiteral("data"))) return body;
  const QJsonValue data = body.value(QStringLiteral("data"));
  if (!data.isObject()) throw FormatException(QStringLiteral("El campo \"data\" no contiene un objeto JSON válido."));
  return data.toObject();
}

// More tolerant than _requiredDataMap(): a missing or null "data" is an empty last page that
// echoes the requested number and size, so a product without movements is not an error.
InventoryMovementPageModel ProductInventoryRemoteDatasource::_movementPage(const QJsonObject& body, int page, int size) {
  const QJsonValue data = body.value(QStringLiteral("data"));
  if (data.isUndefined() || data.isNull()) {
    InventoryMovementPageModel empty;
    empty.number = page;
    empty.size = size;
    empty.first = page == 0;
    empty.last = true;
    return empty;
  }
  if (data.isObject()) return InventoryMovementPageModel::fromJson(data.toObject());
  if (data.isArray()) {
    const QJsonArray list = data.toArray();
    // A plain list carries no paging fields, so they are made up here and the rows still go
    // through the same fromJson(). Three rows requested with page 0 and size 20 give totalElements
    // 3, totalPages 1 and last true.
    return InventoryMovementPageModel::fromJson(QJsonObject{{QStringLiteral("content"), list},
                                                            {QStringLiteral("number"), page},
                                                            {QStringLiteral("size"), size},
                                                            {QStringLiteral("totalElements"), list.size()},
                                                            {QStringLiteral("totalPages"), list.isEmpty() ? 0 : 1},
                                                            {QStringLiteral("first"), true},
                                                            {QStringLiteral("last"), true}});
  }
  throw FormatException(QStringLiteral("La respuesta de movimientos tiene un formato inválido."));
}

QCoro::Task<ProductInventoryModel> ProductInventoryRemoteDatasource::getInventory(QString productId) {
  const QString path = kMovementsPath + QStringLiteral("/inventory/product/") + encodePathSegment(checkedProductId(productId));
  const HttpResponse reply = co_await client_->get(path);
  co_return ProductInventoryModel::fromJson(_requiredDataMap(_responseMap(reply)));
}

// The id, the page and the size are checked in that order before anything is sent. Pages count
// from 0. The page and size are also passed to _movementPage(), which needs them when the reply
// has no paging of its own.
QCoro::Task<InventoryMovementPageModel> ProductInventoryRemoteDatasource::getMovements(QString productId, int page,
                                                                                      int size) {
  const QString id = checkedProductId(productId);
  if (page < 0) throw InvalidArgumentError(QStringLiteral("page"), page, QStringLiteral("La página no puede ser negativa."));
  if (size < 1) {
    throw InvalidArgumentError(QStringLiteral("size"), size, QStringLiteral("El tamaño de página debe ser mayor que cero."));
  }
  HttpRequestOptions options;
  options.query.append({QStringLiteral("page"), QString::number(page)});
  options.query.append({QStringLiteral("size"), QString::number(size)});
  const QString path = kMovementsPath + QStringLiteral("/product/") + encodePathSegment(id);
  const HttpResponse reply = co_await client_->get(path, options);
  co_return _movementPage(_responseMap(reply), page, size);
}

// The request goes out as given: unlike the reads, no argument is checked or trimmed here.
QCoro::Task<InventoryMovementModel> ProductInventoryRemoteDatasource::addStock(AddStockRequest request) {
  const QByteArray body = QJsonDocument(request.toJson()).toJson(QJsonDocument::Compact);
  const HttpResponse reply = co_await client_->post(kMovementsPath + QStringLiteral("/add-stock"), body);
  co_return InventoryMovementModel::fromJson(_requiredDataMap(_responseMap(reply)));
}

// RemoveStockRequest inherits toJson(), so the body has the same keys as an entry and only the
// path makes it an exit.
QCoro::Task<InventoryMovementModel> ProductInventoryRemoteDatasource::removeStock(RemoveStockRequest request) {
  const QByteArray body = QJsonDocument(request.toJson()).toJson(QJsonDocument::Compact);
  const HttpResponse reply = co_await client_->post(kMovementsPath + QStringLiteral("/remove-stock"), body);
  co_return InventoryMovementModel::fromJson(_requiredDataMap(_responseMap(reply)));
}

// Sends the resulting stock, not a difference; the reply is read as a movement like the other two.
QCoro::Task<InventoryMovementModel> ProductInventoryRemoteDatasource::adjustStock(AdjustStockRequest request) {
  const QByteArray body = QJsonDocument(request.toJson()).toJson(QJsonDocument::Compact);
  const HttpResponse reply = co_await client_->post(kMovementsPath + QStringLiteral("/adjust-stock"), body);
  co_return InventoryMovementModel::fromJson(_requiredDataMap(_responseMap(reply)));
}

}  // namespace tallora
