#pragma once

#include "features/taxpayer/domain/repositories/taxpayer_repository.h"

#include <memory>

namespace tallora {

// Asks the server to fetch the company from the tax authority.
class SyncTaxpayerUseCase {
 public:
  explicit SyncTaxpayerUseCase(std::shared_ptr<TaxpayerRepository> repository) : repository_(std::move(repository)) {}

  QCoro::Task<> call() { return repository_->sync(); }

 private:
  std::shared_ptr<TaxpayerRepository> repository_;
};

}  // namespace tallora
