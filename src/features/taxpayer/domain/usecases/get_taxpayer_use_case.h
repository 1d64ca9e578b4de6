#pragma once

#include "features/taxpayer/domain/repositories/taxpayer_repository.h"

#include <memory>

namespace tallora {

class GetTaxpayerUseCase {
 public:
  explicit GetTaxpayerUseCase(std::shared_ptr<TaxpayerRepository> repository) : repository_(std::move(repository)) {}

  // Throws ArgumentError for a blank tenant id.
  QCoro::Task<Taxpayer> call(QString tenantId);

 private:
  std::shared_ptr<TaxpayerRepository> repository_;
};

}  // namespace tallora
