/*
 * Talks to the billing API about invoices and turns its replies into domain objects. search() and
 * getById() unwrap replies with the lenient extractEnvelopeData(), which accepts a payload with or
 * without "body"; quote() and create() use the strict extractData(), which insists on each layer.
 * Malformed replies fail with a FormatException, refusals by the backend with a StateError. Sale
 * bodies are written, and list pages read, off the window's thread.
 */
#include "features/billing/invoice/data/datasources/invoice_remote_datasource.h"

#include "core/async/thread_pool_work.h"
#include "core/errors/app_errors.h"
#include "core/json/page_reader.h"
#include "core/network/http/http_client.h"
#include "core/network/list_reply.h"
#include "core/network/path_segment.h"
#include "features/billing/invoice/data/models/invoice_request_model.h"
#include "features/billing/invoice/data/models/invoice_response_model.h"
#include "features/billing/invoice/domain/entities/invoice_json_text.h"

#include <QJsonArray>

#include <optional>

namespace tallora {
namespace {

const QString kInvoicesPath = QStringLiteral("/billing/invoices");

// A page figure: absent or null gives none; a number is truncated; any other
// kind fails.
std::optional<int> pageFigure(const QJsonObject& data, const char* key) {
  return json::pageWholeInt(data, QLatin1String(key),
                            QStringLiteral("El campo \"%1\" de la lista de facturas debe ser numérico."));
}

// The id is encoded as one path segment, so a character such as a slash in it cannot change the
// route.
QString invoicePath(const QString& id) { return kInvoicesPath + u'/' + encodePathSegment(id); }

// One page of the list; rows past the page's size are never read, whatever
// the server sent.
InvoicePageResult readPage(const QJsonValue& payload, int page) {
  const QJsonValue data = InvoiceRemoteDatasource::extractEnvelopeData(payload, QStringLiteral("listar las facturas"));
  // Also catches a reply without "data", which comes back from the helper as an undefined value.
  if (!data.isObject()) throw FormatException(QStringLiteral("La lista de facturas no contiene una página válida."));
  const QJsonObject object = data.toObject();
  InvoicePageResult result;
  // Anything but a list holds no rows; a row that is no object is skipped.
  const QJsonArray content = object.value(QStringLiteral("content")).toArray();
  for (const QJsonValue& row : content) {
    // Counts the rows kept, not the rows seen, so skipped entries do not use up the page.
    if (result.items.size() == InvoiceRemoteDatasource::kPageSize) break;
    if (row.isObject()) result.items << InvoiceSummary::fromJson(row.toObject());
  }
  const std::optional<int> number = pageFigure(object, "number");
  const std::optional<int> totalPages = pageFigure(object, "totalPages");
  const std::optional<int> totalElements = pageFigure(object, "totalElements");
  // The figures fall back one by one. If all three are missing from a reply with 7 rows to a
  // request for page 2, the result is page 2, 1 page in total and 7 elements.
  result.page = number.value_or(page);
  result.totalPages = totalPages.value_or(1);
  result.totalElements = totalElements.value_or(static_cast<int>(result.items.size()));
  return result;
}

// A sale's body is written on the thread pool: a thousand lines would hold
// the window for a frame or more.
QCoro::Task<QByteArray> requestBody(InvoiceRequest request) {
  // Built before the await: g++ 12 destroys temporaries inside a co_await expression twice.
  std::function<QByteArray()> write = [request = std::move(request)] {
    return InvoiceRequestModel::fromDomain(request).toJson().toJson();
  };
  // The closure owns the request, so the worker thread touches nothing that belongs to the caller.
  QByteArray body = co_await onThreadPool(std::move(write));
  co_return body;
}

}  // namespace

InvoiceRemoteDatasource::InvoiceRemoteDatasource(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

QJsonValue InvoiceRemoteDatasource::extractEnvelopeData(const QJsonValue& payload, const QString& action) {
  QJsonValue envelope = payload;
  if (payload.isObject()) {
    const QJsonValue body = payload.toObject().value(QStringLiteral("body"));
    // Without a usable "body" the payload itself is taken as the envelope: {"body": {"data": 1}}
    // and {"data": 1} both yield 1.
    if (!body.isUndefined() && !body.isNull()) envelope = body;
  }
  // A "body" that is present but is no object, such as a text, fails here; it does not fall back
  // to the payload.
  if (!payload.isObject() || !envelope.isObject()) {
    throw FormatException(QStringLiteral("Respuesta inválida al ") + action + u'.');
  }
  const QJsonObject object = envelope.toObject();
  const QJsonValue success = object.value(QStringLiteral("success"));
  // Only an explicit false is a refusal. A missing "success", or one of another type, lets the
  // data through.
  if (success.isBool() && !success.toBool()) {
    const QJsonValue message = object.value(QStringLiteral("message"));
    if (message.isUndefined() || message.isNull()) {
      throw StateError(QStringLiteral("No fue posible ") + action + u'.');
    }
    throw StateError(jsonTextForm(message));
  }
  // May be undefined or of any type; checking it is the caller's part.
  return object.value(QStringLiteral("data"));
}

// The strict counterpart of extractEnvelopeData(): nothing is assumed, and each missing layer has
// its own message telling which part of the reply was wrong.
QJsonObject InvoiceRemoteDatasource::extractData(const QJsonValue& payload, const QString& action) {
  const QString prefix = QStringLiteral("Respuesta inválida al ") + action;
  if (!payload.isObject()) throw FormatException(prefix + QStringLiteral(". Se esperaba un objeto JSON."));
  const QJsonValue body = payload.toObject().value(QStringLiteral("body"));
  if (!body.isObject()) throw FormatException(prefix + QStringLiteral(". No se encontró el objeto \"body\"."));
  const QJsonObject envelope = body.toObject();
  const QJsonValue success = envelope.value(QStringLiteral("success"));
  if (!success.isBool()) {
    throw FormatException(prefix + QStringLiteral(". El campo \"body.success\" no contiene un boolean válido."));
  }
  if (success.toBool()) {
    const QJsonValue data = envelope.value(QStringLiteral("data"));
    if (!data.isObject()) throw FormatException(prefix + QStringLiteral(". No se encontró el objeto \"body.data\"."));
    return data.toObject();
  }
  const QJsonValue message = envelope.value(QStringLiteral("message"));
  const QString text =
      message.isUndefined() || message.isNull() ? QString() : jsonTextForm(message).trimmed();
  // A message of blanks only counts as none, so the user never sees an empty error.
  throw StateError(text.isEmpty() ? QStringLiteral("El backend indicó que no fue posible ") + action + u'.' : text);
}

QCoro::Task<InvoicePageResult> InvoiceRemoteDatasource::search(QString query, int page) {
  HttpRequestOptions options;
  const QString text = query.trimmed();
  // A blank search is left out altogether, so the server gets only the page, the size and the
  // order.
  if (!text.isEmpty()) options.query.append({QStringLiteral("search"), text});
  options.query.append({QStringLiteral("page"), QString::number(page)});
  options.query.append({QStringLiteral("size"), QString::number(kPageSize)});
  options.query.append({QStringLiteral("sort"), QStringLiteral("emissionDate,desc")});
  // Read as bytes: a server that ignores the size has answered 39,837 rows
  // (21 MB) for a page of 20, which is decoded off the window's thread, its
  // rows past the page never.
  options.replyType = HttpReplyType::bytes;
  // The local copy keeps the client alive through the request even if this object is destroyed
  // meanwhile; nothing after it uses a member of the object.
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->get(kInvoicesPath + QStringLiteral("/search"), options);
  // Captures the requested page by value, as the stand-by for a reply that does not give its own
  // number.
  std::function<InvoicePageResult(const HttpResponse&)> read = [page](const HttpResponse& body) {
    return readPage(body.json, page);
  };
  // Built before the await: g++ 12 destroys temporaries inside a co_await expression twice.
  const QList<QByteArrayList> rows{{"data", "content"}, {"body", "data", "content"}};
  // `rows` names the two places where the list may sit, matching the two envelope shapes that
  // readPage() accepts through extractEnvelopeData().
  InvoicePageResult result = co_await readListReply(reply.body, reply.statusCode, rows, kPageSize, std::move(read));
  co_return result;
}

QCoro::Task<InvoiceDetail> InvoiceRemoteDatasource::getById(QString id) {
  const HttpResponse reply = co_await client_->get(invoicePath(id));
  const QJsonValue data = extractEnvelopeData(reply.json, QStringLiteral("consultar la factura"));
  if (!data.isObject()) throw FormatException(QStringLiteral("El detalle de la factura no es válido."));
  co_return InvoiceDetail::fromJson(data.toObject());
}

QCoro::Task<QByteArray> InvoiceRemoteDatasource::getDocument(QString id, QString type) {
  HttpRequestOptions options;
  options.replyType = HttpReplyType::bytes;
  const HttpResponse reply =
      co_await client_->get(invoicePath(id) + QStringLiteral("/documents/") + encodePathSegment(type), options);
  // The raw bytes of the document: unlike the JSON calls, no envelope is looked for.
  co_return reply.body;
}

QCoro::Task<> InvoiceRemoteDatasource::resendEmail(QString id) {
  // The reply is not read, so success here means only that the request itself did not fail.
  co_await client_->post(invoicePath(id) + QStringLiteral("/email"));
}

QCoro::Task<> InvoiceRemoteDatasource::retryAuthorization(QStringList ids) {
  // All ids go in a single request: "a" and "b" are sent as {"invoiceIds": ["a", "b"]}.
  const QJsonValue body = QJsonObject{{QStringLiteral("invoiceIds"), QJsonArray::fromStringList(ids)}};
  const QString path = kInvoicesPath + QStringLiteral("/retry-authorization");
  co_await client_->post(path, body);
}

QCoro::Task<QList<SriResponseHistoryItem>> InvoiceRemoteDatasource::getSriResponses(QString id) {
  const HttpResponse reply = co_await client_->get(invoicePath(id) + QStringLiteral("/sri-responses"));
  QJsonValue taken = reply.json;
  // Steps into `key` when it holds something and otherwise stays where it is.
  const auto member = [](const QJsonValue& value, const QString& key) {
    const QJsonValue inner = value.toObject().value(key);
    return inner.isUndefined() || inner.isNull() ? value : inner;
  };
  if (taken.isObject()) {
    taken = member(taken, QStringLiteral("body"));
    if (taken.isObject()) taken = member(taken, QStringLiteral("data"));
  }
  // By now a bare list, {"data": [...]}, {"body": [...]} and {"body": {"data": [...]}} have all
  // come down to the list itself; any other shape fails.
  if (!taken.isArray()) throw FormatException(QStringLiteral("El historial del SRI no es válido."));
  QList<SriResponseHistoryItem> items;
  for (const QJsonValue& item : taken.toArray()) {
    // An entry that is no object is skipped, so one odd entry does not lose the rest of the
    // history.
    if (item.isObject()) items << SriResponseHistoryItem::fromJson(item.toObject());
  }
  co_return items;
}

QCoro::Task<InvoiceQuote> InvoiceRemoteDatasource::quote(InvoiceRequest request) {
  // Awaited before the request is sent, so a failure to write the body means nothing has gone to
  // the server.
  const QByteArray body = co_await requestBody(std::move(request));
  const HttpResponse reply = co_await client_->post(kInvoicesPath + QStringLiteral("/quote"), body);
  const QJsonObject data = extractData(reply.json, QStringLiteral("cotizar la factura"));
  co_return InvoiceQuoteResponseModel::fromJson(data).toDomain();
}

QCoro::Task<Invoice> InvoiceRemoteDatasource::create(InvoiceRequest request, QString idempotencyKey) {
  const QByteArray body = co_await requestBody(std::move(request));
  HttpRequestOptions options;
  // The key lets a server tell a repeat of one sale from a second sale, so a caller that retries
  // should pass the same key again. An empty key sends no header.
  if (!idempotencyKey.isEmpty()) options.headers.set(QStringLiteral("Idempotency-Key"), idempotencyKey);
  const HttpResponse reply = co_await client_->post(kInvoicesPath, body, options);
  // A FormatException from here comes after the server has answered, so it does not prove that no
  // invoice was created.
  const QJsonObject data = extractData(reply.json, QStringLiteral("crear la factura"));
  co_return InvoiceResponseModel::fromJson(data).toDomain();
}

}  // namespace tallora
