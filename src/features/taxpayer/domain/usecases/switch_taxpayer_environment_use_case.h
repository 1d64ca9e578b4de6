/*
 * Passes the environment switch straight to the repository and returns its task, whose result is
 * the upper-cased environment the server switched to.
 */
#pragma once

#include "features/taxpayer/domain/repositories/taxpayer_repository.h"

#include <memory>

namespace tallora {

class SwitchTaxpayerEnvironmentUseCase {
 public:
  explicit SwitchTaxpayerEnvironmentUseCase(std::shared_ptr<TaxpayerRepository> repository)
      : repository_(std::move(repository)) {}

  QCoro::Task<QString> call() { return repository_->switchEnvironment(); }

 private:
  std::shared_ptr<TaxpayerRepository> repository_;
};

}  // namespace tallora
