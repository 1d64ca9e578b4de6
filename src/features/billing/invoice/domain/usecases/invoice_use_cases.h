#pragma once

#include "features/billing/invoice/domain/repositories/invoice_repository.h"

#include <QCoroTask>

#include <memory>

namespace tallora {

// The point of sale's two invoice operations; both forward to the repository.

class QuoteInvoiceUseCase {
 public:
  explicit QuoteInvoiceUseCase(std::shared_ptr<InvoiceRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<InvoiceQuote> call(InvoiceRequest request) const { return repository_->quote(std::move(request)); }

 private:
  std::shared_ptr<InvoiceRepository> repository_;
};

class CreateInvoiceUseCase {
 public:
  explicit CreateInvoiceUseCase(std::shared_ptr<InvoiceRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Invoice> call(InvoiceRequest request, QString idempotencyKey) const {
    return repository_->create(std::move(request), std::move(idempotencyKey));
  }

 private:
  std::shared_ptr<InvoiceRepository> repository_;
};

}  // namespace tallora
