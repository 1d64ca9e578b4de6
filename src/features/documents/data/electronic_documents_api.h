#pragma once

#include "features/documents/domain/document_details.h"
#include "features/documents/domain/electronic_document.h"
#include "features/documents/domain/electronic_document_kind.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tallora {

class HttpCancelToken;
class HttpClient;

// The one client of the electronic documents. Every request carries the
// session's "X-Tenant-Id" and "X-User-Id"; every id in a path is one
// percent-encoded segment; every reply goes through `documentData`. Stateless
// after construction.
class ElectronicDocumentsApi {
 public:
  ElectronicDocumentsApi(std::shared_ptr<HttpClient> client, QString tenantId, QString userId);

  const QString& tenantId() const { return tenantId_; }
  const QString& userId() const { return userId_; }

  // GET "/billing/<kind>": "content", "totalPages", "totalElements".
  QCoro::Task<QJsonObject> search(ElectronicDocumentKind kind, std::optional<QString> invoiceId, int page,
                                  QString text) const;
  // The first page's documents, unfiltered.
  QCoro::Task<QList<ElectronicDocument>> firstPage(ElectronicDocumentKind kind, std::optional<QString> invoiceId) const;
  // The document and its details; a reply that cannot be read fails with a FormatException.
  QCoro::Task<DocumentDetailReply> get(ElectronicDocumentKind kind, QString invoiceId, QString documentId) const;
  // POST of the JSON `body` as given (its key order kept) with "Idempotency-Key".
  QCoro::Task<ElectronicDocument> create(ElectronicDocumentKind kind, QString invoiceId, QByteArray body,
                                         QString idempotencyKey,
                                         std::shared_ptr<HttpCancelToken> cancel = nullptr) const;
  // `suffix` goes unchanged after the document's path (it may hold "/" and a query).
  QCoro::Task<QJsonValue> action(ElectronicDocumentKind kind, QString invoiceId, QString documentId, QString suffix,
                                 std::optional<QJsonValue> data = std::nullopt,
                                 QString method = QStringLiteral("POST")) const;
  // The document's e-mails and the tax authority's answers about it.
  QCoro::Task<QList<DocumentEmailRecord>> emailHistory(ElectronicDocumentKind kind, QString invoiceId,
                                                       QString documentId) const;
  QCoro::Task<QList<DocumentSriResponse>> sriHistory(ElectronicDocumentKind kind, QString invoiceId,
                                                     QString documentId) const;
  // The address the document's e-mails go to.
  QCoro::Task<> changeRecipient(ElectronicDocumentKind kind, QString invoiceId, QString documentId,
                                QString email) const;
  // The RIDE; a FormatException when the bytes are not a PDF yet.
  QCoro::Task<QByteArray> pdf(ElectronicDocumentKind kind, QString invoiceId, QString documentId) const;
  // The invoice's lines the kind starts from.
  QCoro::Task<QList<QJsonObject>> sourceLines(ElectronicDocumentKind kind, QString invoiceId) const;
  // The lines of every credit note issued so far on the invoice, whatever its
  // state, in the order the notes were made: each note listed, page by page,
  // then read.
  QCoro::Task<QList<DocumentDetailLine>> creditedLines(QString invoiceId) const;

 private:
  QString basePath(ElectronicDocumentKind kind, const QString& invoiceId) const;

  std::shared_ptr<HttpClient> client_;
  QString tenantId_;
  QString userId_;
};

}  // namespace tallora
