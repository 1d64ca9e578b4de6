/*
 * Turns product operations into HTTP requests and their replies into models. Each method builds a
 * path, awaits the shared client and unwraps the reply's envelope. Single products go through
 * readData, a listing goes through readPage as called by readListReply, and a deletion looks at
 * the envelope's success alone. JSON of the wrong shape ends in FormatException, while a refusal
 * ends in ApiException with the envelope's code, message and errors.
 */
#include "features/product/data/datasources/product_remote_datasource.h"

#include "core/errors/app_errors.h"
#include "core/network/api_exception.h"
#include "core/network/api_response.h"
#include "core/network/http/http_client.h"
#include "core/network/list_reply.h"
#include "core/network/path_segment.h"

namespace tallora {
namespace {

// toObject() would turn a wrong type into an empty object and the error would surface later as a
// missing key; checking first lets the message name the part that is wrong.
QJsonObject requireObject(const QJsonValue& value, const QString& label) {
  if (!value.isObject()) {
    throw FormatException(QStringLiteral("Se esperaba un objeto JSON válido para ") + label + QLatin1Char('.'));
  }
  return value.toObject();
}

// The envelope with its data read by `Model` under `label`.
template <class Model>
ApiResponse<Model> readEnvelope(const HttpResponse& reply, const QString& label) {
  const QJsonObject body = requireObject(reply.json, QStringLiteral("respuesta de la API"));
  auto envelope = ApiResponse<Model>::fromJson(
      body, [&label](const QJsonValue& data) { return Model::fromJson(requireObject(data, label)); });
  // Error statuses already fail inside the client, so this catches a refusal that arrives in an
  // otherwise accepted reply.
  if (!envelope.success) throw ApiException(envelope.code, envelope.message, reply.statusCode, envelope.errors);
  return envelope;
}

// Adds to readEnvelope the rule that data must be present, so callers get a plain model. A success
// without data fails with the envelope's own code and message.
template <class Model>
Model readData(const HttpResponse& reply, const QString& label) {
  const ApiResponse<Model> envelope = readEnvelope<Model>(reply, label);
  if (!envelope.data) throw ApiException(envelope.code, envelope.message, reply.statusCode, envelope.errors);
  return *envelope.data;
}

// A listing's page: only its first `size` rows are ever decoded, since a
// server that ignores the size may send thousands, which the point of sale's
// search would otherwise wait for.
ProductPageModel readPage(const HttpResponse& reply, int size) {
  const QString label = QStringLiteral("data del listado de productos");
  const QJsonObject body = requireObject(reply.json, QStringLiteral("respuesta de la API"));
  const auto envelope = ApiResponse<ProductPageModel>::fromJson(body, [&label, size](const QJsonValue& data) {
    // A size of 0 or less becomes -1, which the page model takes as no limit on rows.
    return ProductPageModel::fromJson(requireObject(data, label), size > 0 ? size : -1);
  });
  if (!envelope.success || !envelope.data) {
    throw ApiException(envelope.code, envelope.message, reply.statusCode, envelope.errors);
  }
  return *envelope.data;
}

}  // namespace

ProductRemoteDatasource::ProductRemoteDatasource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

// Asks the client for bytes and leaves the decoding to readListReply, which gets readPage as its
// reader. The parameters are taken by value, so they live in the coroutine's frame across the
// waits.
QCoro::Task<ProductPageModel> ProductRemoteDatasource::getProducts(QString establishmentId, int page,
                                                                   std::optional<QString> search, int size) {
  HttpRequestOptions options;
  const QString text = search.value_or(QString()).trimmed();
  if (!text.isEmpty()) options.query.append({QStringLiteral("search"), text});
  options.query.append({QStringLiteral("page"), QString::number(page)});
  options.query.append({QStringLiteral("size"), QString::number(size)});
  options.replyType = HttpReplyType::bytes;
  const QString path = QStringLiteral("/products/establishment/") + encodePathSegment(establishmentId);
  const HttpResponse reply = co_await client_->get(path, options);
  // The size is copied into the reader, which therefore refers to nothing in this coroutine's
  // frame.
  std::function<ProductPageModel(const HttpResponse&)> read = [size](const HttpResponse& page) {
    return readPage(page, size);
  };
  // Built before the await: g++ 12 destroys temporaries inside a co_await expression twice.
  const QList<QByteArrayList> rows{{"data", "content"}};
  // The rows argument names the keys that lead to the list, "data" then "content", the same place
  // readPage decodes. Both have to change together if the envelope does.
  ProductPageModel model = co_await readListReply(reply.body, reply.statusCode, rows, size, std::move(read));
  co_return model;
}

QCoro::Task<ProductModel> ProductRemoteDatasource::getProduct(QString productId) {
  // Reading one product has a "data" segment in its path; update and delete address the id
  // directly under "/products/".
  const QString path = QStringLiteral("/products/data/") + encodePathSegment(productId);
  const HttpResponse reply = co_await client_->get(path);
  co_return readData<ProductModel>(reply, QStringLiteral("data del producto"));
}

QCoro::Task<ProductModel> ProductRemoteDatasource::createProduct(CreateProductRequest request) {
  // The first toJson builds the object with its keys in order, the second writes it out as bytes.
  const QByteArray body = request.toJson().toJson();
  const HttpResponse reply = co_await client_->post(QStringLiteral("/products"), body);
  co_return readData<ProductModel>(reply, QStringLiteral("data del producto creado"));
}

// The body has the same type as for a creation and carries all its fields, not just the changed
// ones, so the request must be filled completely.
QCoro::Task<ProductModel> ProductRemoteDatasource::updateProduct(QString productId, UpdateProductRequest request) {
  const QString path = QStringLiteral("/products/") + encodePathSegment(productId);
  const QByteArray body = request.toJson().toJson();
  const HttpResponse reply = co_await client_->put(path, body);
  co_return readData<ProductModel>(reply, QStringLiteral("data del producto actualizado"));
}

QCoro::Task<> ProductRemoteDatasource::deleteProduct(QString productId) {
  const QString path = QStringLiteral("/products/") + encodePathSegment(productId);
  const HttpResponse reply = co_await client_->del(path);
  // The server has answered by now, so a failure over the reply's shape does not prove that the
  // product still exists.
  const QJsonObject body = requireObject(reply.json, QStringLiteral("respuesta de la API"));
  // The reader returns true for whatever data it is given, so the type of "data" cannot make a
  // deletion fail.
  const auto envelope = ApiResponse<bool>::fromJson(body, [](const QJsonValue&) { return true; });
  if (!envelope.success) throw ApiException(envelope.code, envelope.message, reply.statusCode, envelope.errors);
}

}  // namespace tallora
