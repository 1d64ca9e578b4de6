/*
 * Implements the domain's invoice repository on top of the remote data source, so callers depend
 * on the interface and not on the HTTP side. Each override moves its by-value arguments on and
 * returns the data source's task directly. None of them is a coroutine itself, so there is no step
 * here that awaits a result, converts it or catches an error.
 */
#pragma once

#include "features/billing/invoice/data/datasources/invoice_remote_datasource.h"
#include "features/billing/invoice/domain/repositories/invoice_repository.h"

#include <memory>

namespace tallora {

// Forwards every operation to the data source unchanged.
class InvoiceRepositoryImpl final : public InvoiceRepository {
 public:
  explicit InvoiceRepositoryImpl(std::shared_ptr<InvoiceRemoteDatasource> remote) : remote_(std::move(remote)) {}

  QCoro::Task<InvoicePageResult> search(QString query, int page) override {
    return remote_->search(std::move(query), page);
  }
  QCoro::Task<InvoiceDetail> getById(QString id) override { return remote_->getById(std::move(id)); }
  QCoro::Task<QByteArray> getDocument(QString id, QString type) override {
    return remote_->getDocument(std::move(id), std::move(type));
  }
  QCoro::Task<> resendEmail(QString id) override { return remote_->resendEmail(std::move(id)); }
  QCoro::Task<> retryAuthorization(QStringList ids) override { return remote_->retryAuthorization(std::move(ids)); }
  QCoro::Task<QList<SriResponseHistoryItem>> getSriResponses(QString id) override {
    return remote_->getSriResponses(std::move(id));
  }
  QCoro::Task<InvoiceQuote> quote(InvoiceRequest request) override { return remote_->quote(std::move(request)); }
  QCoro::Task<Invoice> create(InvoiceRequest request, QString idempotencyKey) override {
    return remote_->create(std::move(request), std::move(idempotencyKey));
  }

 private:
  // Must not be null: every method dereferences it without a check. Ownership is shared, so the
  // data source lives at least as long as this repository.
  std::shared_ptr<InvoiceRemoteDatasource> remote_;
};

}  // namespace tallora
