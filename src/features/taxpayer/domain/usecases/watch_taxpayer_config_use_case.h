#pragma once

#include "features/taxpayer/domain/repositories/taxpayer_repository.h"

#include <memory>

namespace tallora {

class WatchTaxpayerConfigUseCase {
 public:
  explicit WatchTaxpayerConfigUseCase(std::shared_ptr<TaxpayerRepository> repository)
      : repository_(std::move(repository)) {}

  // The live stream of the company, at once. Throws ArgumentError for a blank
  // RUC or token.
  TaxpayerConfigEventStream* call(const QString& accessToken, const QString& ruc);

 private:
  std::shared_ptr<TaxpayerRepository> repository_;
};

}  // namespace tallora
