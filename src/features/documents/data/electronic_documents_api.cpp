/*
 * Builds the HTTP requests for electronic documents and hands the unwrapped replies to the
 * document readers. Each call prepares fresh options with the tenant and user headers, awaits the
 * client, then reads the reply; transport and reading failures travel to the caller as exceptions.
 * The histories and the recipient change share `action`, while `creditedLines` combines `search`
 * and `get` into a longer sequence. The object holds only the client and the two identities, so
 * calls share no changing state.
 */
#include "features/documents/data/electronic_documents_api.h"

#include "core/errors/app_errors.h"
#include "core/network/http/http_client.h"
#include "core/network/path_segment.h"
#include "features/documents/data/document_reader.h"
#include "features/documents/domain/document_envelope.h"

#include <QJsonArray>

#include <algorithm>

namespace tallora {
namespace {

// Together with the cap below, `creditedLines` asks for at most 50 × 20 = 1000 rows.
constexpr int kPageSize = 20;
// No invoice carries more credit notes than these pages list.
constexpr int kMaxCreditPages = 50;

}  // namespace

ElectronicDocumentsApi::ElectronicDocumentsApi(std::shared_ptr<HttpClient> client, QString tenantId, QString userId)
    : client_(std::move(client)), tenantId_(std::move(tenantId)), userId_(std::move(userId)) {}

// Everything about one invoice's documents hangs from this path; `search` does not use it, because
// lists live under "/billing/<kind>" and take the invoice as a query filter. Encoding keeps a "/"
// inside an id from adding a path level.
QString ElectronicDocumentsApi::basePath(ElectronicDocumentKind kind, const QString& invoiceId) const {
  return QStringLiteral("/billing/invoices/") + encodePathSegment(invoiceId) + u'/' + documentKindPath(kind);
}

namespace {

// Returns a new object for each request, so headers a caller adds, such as the idempotency key,
// cannot leak into another one.
HttpRequestOptions optionsFor(const QString& tenantId, const QString& userId) {
  HttpRequestOptions options;
  options.headers.set(QStringLiteral("X-Tenant-Id"), tenantId);
  options.headers.set(QStringLiteral("X-User-Id"), userId);
  return options;
}

}  // namespace

// Pages count from 0. The invoice filter is sent only when given; without it the list covers the
// kind across invoices.
QCoro::Task<QJsonObject> ElectronicDocumentsApi::search(ElectronicDocumentKind kind, std::optional<QString> invoiceId,
                                                        int page, QString text) const {
  HttpRequestOptions options = optionsFor(tenantId_, userId_);
  options.query = {{QStringLiteral("search"), text},
                   {QStringLiteral("page"), QString::number(page)},
                   {QStringLiteral("size"), QString::number(kPageSize)}};
  if (invoiceId) options.query.append({QStringLiteral("invoiceId"), *invoiceId});
  // The local copy lives in the coroutine's frame and keeps the client alive while the request is
  // pending, even if this object is destroyed meanwhile. Nothing after the await touches a member.
  // The other requests follow the same pattern.
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->get(QStringLiteral("/billing/") + documentKindPath(kind), options);
  co_return documentMap(documentData(reply.json));
}

QCoro::Task<QList<ElectronicDocument>> ElectronicDocumentsApi::firstPage(ElectronicDocumentKind kind,
                                                                         std::optional<QString> invoiceId) const {
  const QString noSearch;
  const QJsonObject page = co_await search(kind, invoiceId, 0, noSearch);
  QList<ElectronicDocument> rows = readDocumentRows(page);
  co_return rows;
}

QCoro::Task<DocumentDetailReply> ElectronicDocumentsApi::get(ElectronicDocumentKind kind, QString invoiceId,
                                                              QString documentId) const {
  // The path is complete before the await, so the members it comes from are not needed once the
  // request is under way.
  const QString path = basePath(kind, invoiceId) + u'/' + encodePathSegment(documentId);
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->get(path, optionsFor(tenantId_, userId_));
  DocumentDetailReply read = readDocumentDetailReply(documentMap(documentData(reply.json)));
  co_return read;
}

// The bytes are posted without being parsed or rebuilt, which lets a retry repeat the same body
// under the same key. The key is the caller's responsibility: this method neither creates nor
// remembers one.
QCoro::Task<ElectronicDocument> ElectronicDocumentsApi::create(ElectronicDocumentKind kind, QString invoiceId,
                                                               QByteArray body, QString idempotencyKey,
                                                               std::shared_ptr<HttpCancelToken> cancel) const {
  HttpRequestOptions options = optionsFor(tenantId_, userId_);
  options.headers.set(QStringLiteral("Idempotency-Key"), idempotencyKey);
  options.headers.set(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
  options.cancelToken = std::move(cancel);
  const QString path = basePath(kind, invoiceId);
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->post(path, body, options);
  // Read as a list row, so a reply whose data is not an object gives a document with empty fields,
  // while a list or object inside a text field still throws.
  ElectronicDocument document = readDocumentRow(documentData(reply.json));
  co_return document;
}

// The general request on one document. Parameters are taken by value because the coroutine may
// outlive the caller's variables; the result is the unwrapped data, left for the caller to read.
QCoro::Task<QJsonValue> ElectronicDocumentsApi::action(ElectronicDocumentKind kind, QString invoiceId,
                                                       QString documentId, QString suffix,
                                                       std::optional<QJsonValue> data, QString method) const {
  HttpRequestOptions options = optionsFor(tenantId_, userId_);
  options.method = method;
  // Only the ids are encoded. Encoding `suffix` would break its own "/" and "?", so any value
  // placed in it must arrive already encoded.
  options.path = basePath(kind, invoiceId) + u'/' + encodePathSegment(documentId) + u'/' + suffix;
  // Without `data` the body stays unset, as the GET calls below need.
  if (data) options.body = *data;
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->send(options);
  co_return documentData(reply.json);
}

QCoro::Task<QList<DocumentEmailRecord>> ElectronicDocumentsApi::emailHistory(ElectronicDocumentKind kind,
                                                                          QString invoiceId,
                                                                          QString documentId) const {
  const QString suffix = QStringLiteral("emails");
  const QString method = QStringLiteral("GET");
  // The method has to be passed explicitly, since `action` defaults to POST.
  const QJsonValue data = co_await action(kind, invoiceId, documentId, suffix, std::nullopt, method);
  QList<DocumentEmailRecord> records = readEmailHistory(data);
  co_return records;
}

QCoro::Task<QList<DocumentSriResponse>> ElectronicDocumentsApi::sriHistory(ElectronicDocumentKind kind,
                                                                           QString invoiceId,
                                                                           QString documentId) const {
  const QString suffix = QStringLiteral("sri-responses");
  const QString method = QStringLiteral("GET");
  const QJsonValue data = co_await action(kind, invoiceId, documentId, suffix, std::nullopt, method);
  QList<DocumentSriResponse> records = readSriHistory(data);
  co_return records;
}

QCoro::Task<> ElectronicDocumentsApi::changeRecipient(ElectronicDocumentKind kind, QString invoiceId,
                                                      QString documentId, QString email) const {
  const QString suffix = QStringLiteral("email-recipient");
  const QString method = QStringLiteral("PUT");
  const QJsonValue body(QJsonObject{{QStringLiteral("email"), email}});
  // The returned data is dropped: finishing without an exception is the only sign of success.
  co_await action(kind, invoiceId, documentId, suffix, body, method);
}

QCoro::Task<QByteArray> ElectronicDocumentsApi::pdf(ElectronicDocumentKind kind, QString invoiceId,
                                                    QString documentId) const {
  HttpRequestOptions options = optionsFor(tenantId_, userId_);
  // Asks for raw bytes, which the signature test below and the caller both work on.
  options.replyType = HttpReplyType::bytes;
  const QString path = basePath(kind, invoiceId) + u'/' + encodePathSegment(documentId) + QStringLiteral("/pdf/ride");
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->get(path, options);
  // A successful status alone does not prove the file exists, so the body must open with the
  // five-byte PDF signature. Shorter or different content becomes the "not available yet" failure
  // instead of being handed over as a file.
  if (reply.body.size() < 5 || !reply.body.startsWith("%PDF-")) {
    throw FormatException(QStringLiteral("El PDF todavía no está disponible."));
  }
  co_return reply.body;
}

QCoro::Task<QList<QJsonObject>> ElectronicDocumentsApi::sourceLines(ElectronicDocumentKind kind,
                                                                    QString invoiceId) const {
  const QString path = basePath(kind, invoiceId) + QStringLiteral("/source-lines");
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->get(path, optionsFor(tenantId_, userId_));
  const QJsonValue data = documentData(reply.json);
  // A reply of another kind fails rather than reading as empty, so an empty result means the
  // server really listed no lines.
  if (!data.isArray()) throw FormatException(QStringLiteral("No se pudieron obtener las líneas de la factura."));
  QList<QJsonObject> lines;
  for (const QJsonValue& line : data.toArray()) lines << documentMap(line);
  co_return lines;
}

// Lists the notes first, orders them, then reads each one. Later steps call `search` and `get` on
// this object again, so it must stay alive until the task ends.
QCoro::Task<QList<DocumentDetailLine>> ElectronicDocumentsApi::creditedLines(QString invoiceId) const {
  QList<ElectronicDocument> notes;
  int pages = 1;
  // `pages` starts at 1 so the first request is made before the total is known; each reply then
  // replaces it. A total of 3 requests pages 0, 1 and 2, while a missing total reads as 0 and
  // stops after the first.
  for (int page = 0; page < pages && page < kMaxCreditPages; ++page) {
    const QString noSearch;
    const QJsonObject reply = co_await search(ElectronicDocumentKind::credit, invoiceId, page, noSearch);
    pages = reply.value(QStringLiteral("totalPages")).toInt();
    for (const ElectronicDocument& note : readDocumentRows(reply)) {
      // Rows naming another invoice are skipped before the id check, so they cannot fail the call.
      // A row naming no invoice is kept, because the search was already filtered.
      if (!note.invoiceId.isEmpty() && note.invoiceId != invoiceId) continue;
      // A note whose lines cannot be read leaves what is left unknown.
      if (note.id.isEmpty()) {
        throw FormatException(QStringLiteral("No se pudieron leer las notas de crédito anteriores de la factura."));
      }
      notes << note;
    }
  }
  // In the order they were made, as the server counted them: a note naming
  // no invoice line reaches what the notes before it left. The list comes
  // newest first; the notes of an invoice share its emission point, so
  // their sequentials tell that order.
  std::reverse(notes.begin(), notes.end());
  // Compared as numbers, so "10" follows "9", which text order would reverse. A sequential that is
  // not a number counts as 0 and goes first; equal ones keep the oldest-first order the reversal
  // gave them.
  std::stable_sort(notes.begin(), notes.end(), [](const ElectronicDocument& a, const ElectronicDocument& b) {
    return a.sequential.toLongLong() < b.sequential.toLongLong();
  });
  QList<DocumentDetailLine> lines;
  for (const ElectronicDocument& note : notes) {
    // One request at a time, in sorted order, so lines are appended in that order too. If any note
    // fails, the exception ends the call and no partial list is returned.
    const DocumentDetailReply read = co_await get(ElectronicDocumentKind::credit, invoiceId, note.id);
    lines << read.details.lines;
  }
  co_return lines;
}

}  // namespace tallora
