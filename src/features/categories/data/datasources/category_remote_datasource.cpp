/*
 * Sends the category requests and turns each reply into a model or an exception. Every call goes
 * through `unwrapped`, which brings out the server's own error from a transport failure. Replies
 * that must carry a category or a page then go through `readEnveloped`, while a deletion is only
 * checked for a refusal. Callers thus see an ApiException when the server refuses and a
 * FormatException when a reply lacks the expected shape.
 */
#include "features/categories/data/datasources/category_remote_datasource.h"

#include "core/errors/app_errors.h"
#include "core/network/api_exception.h"
#include "core/network/api_response.h"
#include "core/network/http/http_client.h"
#include "core/network/http/http_transport_error.h"
#include "core/network/path_segment.h"

namespace tallora {
namespace {

// The request's reply; an error reply that carried the server's ApiException
// fails with that exception itself.
QCoro::Task<HttpResponse> unwrapped(QCoro::Task<HttpResponse> request) {
  try {
    co_return co_await std::move(request);
  } catch (const HttpTransportError& error) {
    // Without a server error inside, `throw;` passes on the original transport exception with its
    // type intact.
    if (!error.apiException()) throw;
    // Throws a copy, because the caught `error` ends with this handler.
    throw ApiException(*error.apiException());
  }
}

// The checks run from the outside in: the body is an object, the server reports success, data is
// present. `Model` needs only a static `fromJson` that takes a JSON object.
template <class Model>
Model readEnveloped(const HttpResponse& reply) {
  if (!reply.json.isObject()) {
    throw FormatException(QStringLiteral("La respuesta del servidor no tiene un formato válido."));
  }
  const auto envelope = ApiResponse<Model>::fromJson(reply.json.toObject(), [](const QJsonValue& data) {
    if (!data.isObject()) throw FormatException(QStringLiteral("El contenido de data no tiene un formato válido."));
    return Model::fromJson(data.toObject());
  });
  // A refusal with a 2xx status is still a refusal: a rejected create, update
  // or delete must never look done.
  if (!envelope.success) throw ApiException(envelope.code, envelope.message, reply.statusCode, envelope.errors);
  // Tested after `success`, so that a refusal without data surfaces as the server's ApiException
  // and not as a format error.
  if (!envelope.data) {
    throw FormatException(QStringLiteral("La respuesta ") + envelope.code + QStringLiteral(" no contiene datos."));
  }
  return *envelope.data;
}

// A deletion reads no data, but a 2xx reply whose envelope says "success"
// false is the server's refusal.
void refuseUnlessDeleted(const HttpResponse& reply) {
  // A reply with no JSON object, such as an empty body, counts as a completed deletion.
  if (!reply.json.isObject()) return;
  const QJsonObject body = reply.json.toObject();
  // Only the boolean false refuses; a missing key or the text "false" lets the deletion pass.
  if (body.value(QStringLiteral("success")) != QJsonValue(false)) return;
  const auto envelope = ApiResponse<bool>::fromJson(body, [](const QJsonValue&) { return true; });
  throw ApiException(envelope.code, envelope.message, reply.statusCode, envelope.errors);
}

}  // namespace

CategoryRemoteDatasource::CategoryRemoteDatasource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

QCoro::Task<CategoryPageModel> CategoryRemoteDatasource::getCategories(int page, int size) {
  HttpRequestOptions options;
  // Both numbers go out as given, without a range check: 0 and 20 become page=0 and size=20.
  options.query = {{QStringLiteral("page"), QString::number(page)}, {QStringLiteral("size"), QString::number(size)}};
  const HttpResponse reply = co_await unwrapped(client_->get(QStringLiteral("/categories/list"), options));
  co_return readEnveloped<CategoryPageModel>(reply);
}

// The request is taken by value, as a reference could dangle once the coroutine is suspended.
QCoro::Task<CategoryModel> CategoryRemoteDatasource::createCategory(CreateCategoryRequest request) {
  const QByteArray body = request.toJson().toJson();
  const HttpResponse reply = co_await unwrapped(client_->post(QStringLiteral("/categories"), body));
  co_return readEnveloped<CategoryModel>(reply);
}

QCoro::Task<CategoryModel> CategoryRemoteDatasource::updateCategory(QString id, UpdateCategoryRequest request) {
  // The id is encoded because it becomes part of the path; a raw "a/b" would add a segment.
  const QString path = QStringLiteral("/categories/") + encodePathSegment(id);
  const QByteArray body = request.toJson().toJson();
  const HttpResponse reply = co_await unwrapped(client_->put(path, body));
  co_return readEnveloped<CategoryModel>(reply);
}

QCoro::Task<> CategoryRemoteDatasource::deleteCategory(QString id) {
  const QString path = QStringLiteral("/categories/") + encodePathSegment(id);
  const HttpResponse reply = co_await unwrapped(client_->del(path));
  refuseUnlessDeleted(reply);
}

}  // namespace tallora
