/*
 * Sends the customer requests over HTTP and turns the replies into models or exceptions. Each
 * operation builds its path or body first, awaits the client, and then has readData open the
 * envelope; the listing does this through readListReply, and deletion inspects its envelope
 * itself. A refusal by the server becomes an ApiException, a reply of the wrong shape a
 * FormatException, and a blank id or RUC an InvalidArgumentError before anything is sent. The
 * coroutines take their arguments by value and copy the client pointer, so they do not depend on
 * this object once suspended.
 */
#include "features/customer/data/datasources/customer_remote_datasource.h"

#include "core/errors/app_errors.h"
#include "core/errors/invalid_argument_error.h"
#include "core/network/api_exception.h"
#include "core/network/api_response.h"
#include "core/network/http/http_client.h"
#include "core/network/list_reply.h"
#include "core/network/path_segment.h"

#include <algorithm>
#include <functional>

namespace tallora {
namespace {

const QString kSource = QStringLiteral("CustomerRemoteDatasource: ");

// A missing key reads as an undefined QJsonValue, which is not an object either, so absent and
// mistyped parts fail with the same message.
QJsonObject requireObject(const QJsonValue& value, const QString& expected) {
  if (!value.isObject()) throw FormatException(kSource + expected + QStringLiteral(" debe ser un objeto JSON."));
  return value.toObject();
}

// Where "success" and "data" sit in the reply: under a top-level "body" object when wrapped, or at
// the top level when plain.
enum class Envelope { wrapped, plain };

// The operation's data read by `Model`. A refusal in the envelope wins over
// any data it carries.
template <class Model>
Model readData(const HttpResponse& reply, Envelope shape, const QString& dataName, const QString& operation,
               const std::function<Model(const QJsonObject&)>& readModel = &Model::fromJson) {
  const QJsonObject body = requireObject(reply.json, QStringLiteral("respuesta HTTP"));
  const QJsonObject envelopeJson =
      shape == Envelope::wrapped ? requireObject(body.value(QStringLiteral("body")), QStringLiteral("body de respuesta HTTP"))
                                 : body;
  const auto envelope = ApiResponse<Model>::fromJson(
      envelopeJson, [&dataName, &readModel](const QJsonValue& data) { return readModel(requireObject(data, dataName)); });
  if (!envelope.success) throw ApiException(envelope.code, envelope.message, reply.statusCode, envelope.errors);
  // A success without data is an error too, so callers of readData get a model or an exception,
  // never an empty result.
  if (!envelope.data) {
    throw FormatException(kSource + QStringLiteral("la operación \"") + operation + QStringLiteral("\" no devolvió data."));
  }
  return *envelope.data;
}

// The value is trimmed before it is encoded, while the error carries it as it was given. The
// callers are coroutines, so the exception reaches whoever awaits the task.
QString pathOf(const QString& base, const QString& value, const QString& parameter) {
  const QString trimmed = value.trimmed();
  if (trimmed.isEmpty()) throw InvalidArgumentError(parameter, value, parameter + QStringLiteral(" no puede estar vacío."));
  return base + QLatin1Char('/') + encodePathSegment(trimmed);
}

const QString kCustomers = QStringLiteral("/customers");

}  // namespace

CustomerRemoteDatasource::CustomerRemoteDatasource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

QCoro::Task<CustomerPageModel> CustomerRemoteDatasource::getCustomers(int page, std::optional<QString> search,
                                                                      int size) {
  HttpRequestOptions options;
  options.query.append({QStringLiteral("page"), QString::number(page)});
  options.query.append({QStringLiteral("size"), QString::number(size)});
  // No search and a blank search are the same: the parameter is left out of the query.
  const QString text = search.value_or(QString()).trimmed();
  if (!text.isEmpty()) options.query.append({QStringLiteral("search"), text});
  // Read as bytes: a server that ignores the size has answered 48,712
  // customers (20 MB) for a page of 25, which is decoded off the window's
  // thread, its rows past the page never.
  options.replyType = HttpReplyType::bytes;
  // A reference held by the coroutine itself keeps the client alive through the await, even if
  // this datasource is destroyed meanwhile. The other operations do the same.
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->get(kCustomers, options);
  // Captures nothing but a copy of size, so it can run on another thread without touching this
  // object. It supplies its own reader because the page model also takes a row limit here, and a
  // negative size is passed to it as 0.
  std::function<CustomerPageModel(const HttpResponse&)> read = [size](const HttpResponse& body) {
    const std::function<CustomerPageModel(const QJsonObject&)> readPage = [size](const QJsonObject& json) {
      return CustomerPageModel::fromJson(json, std::max(size, 0));
    };
    return readData<CustomerPageModel>(body, Envelope::wrapped, QStringLiteral("data de listado de clientes"),
                                       QStringLiteral("listar clientes"), readPage);
  };
  // Built before the await: g++ 12 destroys temporaries inside a co_await expression twice.
  const QList<QByteArrayList> rows{{"body", "data", "content"}};
  // The path in rows, "body" then "data" then "content", follows the same wrapped envelope that
  // read opens. reply and rows are locals of the coroutine, so they outlive the await.
  CustomerPageModel listed = co_await readListReply(reply.body, reply.statusCode, rows, size, std::move(read));
  co_return listed;
}

QCoro::Task<CustomerModel> CustomerRemoteDatasource::getCustomer(QString id) {
  const QString path = pathOf(kCustomers, id, QStringLiteral("customerId"));
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->get(path);
  co_return readData<CustomerModel>(reply, Envelope::wrapped, QStringLiteral("data de cliente"),
                                    QStringLiteral("obtener cliente"));
}

QCoro::Task<CustomerModel> CustomerRemoteDatasource::createCustomer(CreateCustomerRequest request) {
  // The request is serialised before the await, so the body sent is fixed by then.
  const QByteArray body = request.toJson().toJson();
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->post(kCustomers, body);
  // The reply has already arrived at this point, so a FormatException from here does not show that
  // the customer was not created.
  co_return readData<CustomerModel>(reply, Envelope::wrapped, QStringLiteral("data de creación de cliente"),
                                    QStringLiteral("crear cliente"));
}

QCoro::Task<CustomerModel> CustomerRemoteDatasource::updateCustomer(QString id, UpdateCustomerRequest request) {
  // Built first, so a blank id stops the update before the request is serialised or sent.
  const QString path = pathOf(kCustomers, id, QStringLiteral("customerId"));
  const QByteArray body = request.toJson().toJson();
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->put(path, body);
  co_return readData<CustomerModel>(reply, Envelope::wrapped, QStringLiteral("data de actualización de cliente"),
                                    QStringLiteral("actualizar cliente"));
}

QCoro::Task<> CustomerRemoteDatasource::deleteCustomer(QString id) {
  const QString path = pathOf(kCustomers, id, QStringLiteral("customerId"));
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->del(path);
  // The reply carries no data, but an envelope (wrapped or not) that says
  // "success" false is a refusal: the customer is still there.
  if (!reply.json.isObject()) co_return;
  QJsonObject envelope = reply.json.toObject();
  // When there is no "body" object, the top level itself is taken as the envelope.
  if (envelope.value(QStringLiteral("body")).isObject()) envelope = envelope.value(QStringLiteral("body")).toObject();
  // Only a JSON false is a refusal. {"body":{"success":false}} goes on to throw, while
  // {"success":true} and an envelope without "success" count as deleted.
  if (envelope.value(QStringLiteral("success")) != QJsonValue(false)) co_return;
  // The bool is a placeholder type: the reader ignores the data, and only the code, message and
  // errors are used.
  const auto refused = ApiResponse<bool>::fromJson(envelope, [](const QJsonValue&) { return true; });
  throw ApiException(refused.code, refused.message, reply.statusCode, refused.errors);
}

QCoro::Task<SriTaxpayerLookupModel> CustomerRemoteDatasource::lookupSriTaxpayer(QString ruc) {
  const QString path = pathOf(QStringLiteral("/sri/consulta/contribuyente"), ruc, QStringLiteral("ruc"));
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->post(path);
  // This endpoint's envelope is read from the top level; reading it as wrapped would throw for a
  // reply without a "body" object.
  co_return readData<SriTaxpayerLookupModel>(reply, Envelope::plain, QStringLiteral("data de consulta SRI"),
                                             QStringLiteral("consultar contribuyente en el SRI"));
}

}  // namespace tallora
