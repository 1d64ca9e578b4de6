#include "features/documents/data/electronic_documents_api.h"

#include "core/errors/app_errors.h"
#include "core/network/http/http_client.h"
#include "core/network/path_segment.h"
#include "features/documents/domain/document_envelope.h"

#include <QJsonArray>

namespace tallora {
namespace {

constexpr int kPageSize = 20;

}  // namespace

ElectronicDocumentsApi::ElectronicDocumentsApi(std::shared_ptr<HttpClient> client, QString tenantId, QString userId)
    : client_(std::move(client)), tenantId_(std::move(tenantId)), userId_(std::move(userId)) {}

QString ElectronicDocumentsApi::basePath(ElectronicDocumentKind kind, const QString& invoiceId) const {
  return QStringLiteral("/billing/invoices/") + encodePathSegment(invoiceId) + u'/' + documentKindPath(kind);
}

namespace {

HttpRequestOptions optionsFor(const QString& tenantId, const QString& userId) {
  HttpRequestOptions options;
  options.headers.set(QStringLiteral("X-Tenant-Id"), tenantId);
  options.headers.set(QStringLiteral("X-User-Id"), userId);
  return options;
}

}  // namespace

QCoro::Task<QJsonObject> ElectronicDocumentsApi::search(ElectronicDocumentKind kind, std::optional<QString> invoiceId,
                                                        int page, QString text) const {
  HttpRequestOptions options = optionsFor(tenantId_, userId_);
  options.query = {{QStringLiteral("search"), text},
                   {QStringLiteral("page"), QString::number(page)},
                   {QStringLiteral("size"), QString::number(kPageSize)}};
  if (invoiceId) options.query.append({QStringLiteral("invoiceId"), *invoiceId});
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->get(QStringLiteral("/billing/") + documentKindPath(kind), options);
  co_return documentMap(documentData(reply.json));
}

QCoro::Task<QJsonObject> ElectronicDocumentsApi::get(ElectronicDocumentKind kind, QString invoiceId,
                                                     QString documentId) const {
  const QString path = basePath(kind, invoiceId) + u'/' + encodePathSegment(documentId);
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->get(path, optionsFor(tenantId_, userId_));
  co_return documentMap(documentData(reply.json));
}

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
  ElectronicDocument document(documentMap(documentData(reply.json)));
  co_return document;
}

QCoro::Task<QJsonValue> ElectronicDocumentsApi::action(ElectronicDocumentKind kind, QString invoiceId,
                                                       QString documentId, QString suffix,
                                                       std::optional<QJsonValue> data, QString method) const {
  HttpRequestOptions options = optionsFor(tenantId_, userId_);
  options.method = method;
  options.path = basePath(kind, invoiceId) + u'/' + encodePathSegment(documentId) + u'/' + suffix;
  if (data) options.body = *data;
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->send(options);
  co_return documentData(reply.json);
}

QCoro::Task<QByteArray> ElectronicDocumentsApi::pdf(ElectronicDocumentKind kind, QString invoiceId,
                                                    QString documentId) const {
  HttpRequestOptions options = optionsFor(tenantId_, userId_);
  options.replyType = HttpReplyType::bytes;
  const QString path = basePath(kind, invoiceId) + u'/' + encodePathSegment(documentId) + QStringLiteral("/pdf/ride");
  const std::shared_ptr<HttpClient> client = client_;
  const HttpResponse reply = co_await client->get(path, options);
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
  if (!data.isArray()) throw FormatException(QStringLiteral("No se pudieron obtener las líneas de la factura."));
  QList<QJsonObject> lines;
  for (const QJsonValue& line : data.toArray()) lines << documentMap(line);
  co_return lines;
}

}  // namespace tallora
