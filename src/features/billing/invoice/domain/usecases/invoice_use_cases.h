#pragma once

#include "features/billing/invoice/domain/repositories/invoice_repository.h"

#include <QCoroTask>

#include <functional>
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

// `onIssued` hears of every invoice the server answered as created, so that
// screens showing sales know theirs are behind.
class CreateInvoiceUseCase {
 public:
  explicit CreateInvoiceUseCase(std::shared_ptr<InvoiceRepository> repository, std::function<void()> onIssued = {})
      : repository_(std::move(repository)), onIssued_(std::move(onIssued)) {}
  QCoro::Task<Invoice> call(InvoiceRequest request, QString idempotencyKey) const {
    return issue(repository_, onIssued_, std::move(request), std::move(idempotencyKey));
  }

 private:
  static QCoro::Task<Invoice> issue(std::shared_ptr<InvoiceRepository> repository, std::function<void()> onIssued,
                                    InvoiceRequest request, QString idempotencyKey) {
    Invoice created = co_await repository->create(std::move(request), std::move(idempotencyKey));
    if (onIssued) onIssued();
    co_return created;
  }

  std::shared_ptr<InvoiceRepository> repository_;
  std::function<void()> onIssued_;
};

}  // namespace tallora
