#pragma once

#include "features/taxpayer/domain/repositories/taxpayer_repository.h"

#include <memory>

namespace tallora {

class UploadTaxpayerSignatureUseCase {
 public:
  explicit UploadTaxpayerSignatureUseCase(std::shared_ptr<TaxpayerRepository> repository)
      : repository_(std::move(repository)) {}

  // Throws ArgumentError for no bytes, a blank name, a name without ".p12" or
  // an empty password (the password is passed on as given).
  QCoro::Task<> call(QByteArray bytes, QString fileName, QString password, UploadProgress onProgress = {});

 private:
  std::shared_ptr<TaxpayerRepository> repository_;
};

}  // namespace tallora
