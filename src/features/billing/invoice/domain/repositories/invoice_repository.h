#pragma once

#include "features/billing/invoice/domain/entities/invoice.h"
#include "features/billing/invoice/domain/entities/invoice_detail.h"
#include "features/billing/invoice/domain/entities/invoice_request.h"
#include "features/billing/invoice/domain/entities/invoice_summary.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

namespace tallora {

// The invoices of the company as the rest of the app sees them.
class InvoiceRepository {
 public:
  virtual ~InvoiceRepository() = default;

  virtual QCoro::Task<InvoicePageResult> search(QString query, int page = 0) = 0;
  virtual QCoro::Task<InvoiceDetail> getById(QString id) = 0;
  // "PDF" or "XML"; the stored bytes, empty when the server sends none.
  virtual QCoro::Task<QByteArray> getDocument(QString id, QString type) = 0;
  virtual QCoro::Task<> resendEmail(QString id) = 0;
  virtual QCoro::Task<> retryAuthorization(QStringList ids) = 0;
  virtual QCoro::Task<QList<SriResponseHistoryItem>> getSriResponses(QString id) = 0;
  virtual QCoro::Task<InvoiceQuote> quote(InvoiceRequest request) = 0;
  // `idempotencyKey` is kept by the caller for one sale draft: a retry after
  // a lost reply sends the same key and the server answers the first invoice.
  virtual QCoro::Task<Invoice> create(InvoiceRequest request, QString idempotencyKey) = 0;
};

}  // namespace tallora
