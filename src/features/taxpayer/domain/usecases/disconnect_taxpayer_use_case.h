/*
 * Closes the live configuration channel by forwarding to the shared repository; the repository's
 * task is returned as is, so its failures reach the awaiting caller.
 */
#pragma once

#include "features/taxpayer/domain/repositories/taxpayer_repository.h"

#include <memory>

namespace tallora {

class DisconnectTaxpayerUseCase {
 public:
  explicit DisconnectTaxpayerUseCase(std::shared_ptr<TaxpayerRepository> repository)
      : repository_(std::move(repository)) {}

  QCoro::Task<> call() { return repository_->disconnect(); }

 private:
  std::shared_ptr<TaxpayerRepository> repository_;
};

}  // namespace tallora
