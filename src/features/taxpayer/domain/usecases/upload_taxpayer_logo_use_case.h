#pragma once

#include "features/taxpayer/domain/repositories/taxpayer_repository.h"

#include <memory>

namespace tallora {

class UploadTaxpayerLogoUseCase {
 public:
  explicit UploadTaxpayerLogoUseCase(std::shared_ptr<TaxpayerRepository> repository)
      : repository_(std::move(repository)) {}

  // Throws ArgumentError for no bytes, a blank name or a name that is not
  // ".png", ".jpg", ".jpeg" or ".webp".
  QCoro::Task<> call(QByteArray bytes, QString fileName, UploadProgress onProgress = {});

 private:
  std::shared_ptr<TaxpayerRepository> repository_;
};

}  // namespace tallora
