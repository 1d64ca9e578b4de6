#pragma once

#include "features/billing/invoice/domain/entities/invoice.h"
#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/billing/invoice/domain/entities/invoice_request.h"
#include "features/billing/invoice/domain/entities/invoice_summary.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace tallora {

class HttpClient;

// The invoice endpoints under "/billing/invoices" over the shared ApiClient.
// The list and the detail accept the envelope with or without an outer
// "body"; the quote and the creation demand {"body": {"success": true,
// "data": {...}}}. Failures of the client itself pass unchanged.
class InvoiceRemoteDatasource {
 public:
  // Rows of one page of the list.
  static constexpr int kPageSize = 20;

  explicit InvoiceRemoteDatasource(std::shared_ptr<HttpClient> client);

  // One page of at most `kPageSize` rows, however many the server sends.
  QCoro::Task<InvoicePageResult> search(QString query, int page = 0);
  QCoro::Task<InvoiceDetail> getById(QString id);
  QCoro::Task<QByteArray> getDocument(QString id, QString type);
  QCoro::Task<> resendEmail(QString id);
  QCoro::Task<> retryAuthorization(QStringList ids);
  QCoro::Task<QList<SriResponseHistoryItem>> getSriResponses(QString id);
  QCoro::Task<InvoiceQuote> quote(InvoiceRequest request);
  // Sends "Idempotency-Key" when the key is not empty.
  QCoro::Task<Invoice> create(InvoiceRequest request, QString idempotencyKey);

  // The envelope readers, public for their tests.
  static QJsonValue extractEnvelopeData(const QJsonValue& payload, const QString& action);
  static QJsonObject extractData(const QJsonValue& payload, const QString& action);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tallora
