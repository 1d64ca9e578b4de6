#pragma once

#include "features/taxpayer/data/datasources/taxpayer_remote_data_source.h"
#include "features/taxpayer/data/datasources/taxpayer_web_socket_data_source.h"
#include "features/taxpayer/domain/repositories/taxpayer_repository.h"

#include <memory>

namespace tallora {

// The REST source and the live channel behind one repository. Holds no state
// of its own.
class TaxpayerRepositoryImpl final : public TaxpayerRepository {
 public:
  TaxpayerRepositoryImpl(std::shared_ptr<TaxpayerRemoteDataSource> remote,
                         std::shared_ptr<TaxpayerWebSocketDataSource> webSocket);

  QCoro::Task<Taxpayer> getTaxpayer(QString tenantId) override;
  QCoro::Task<> sync() override { return remote_->sync(); }
  QCoro::Task<QString> switchEnvironment() override { return remote_->switchEnvironment(); }
  QCoro::Task<> uploadSignature(QByteArray bytes, QString fileName, QString password,
                                UploadProgress onProgress = {}) override {
    return remote_->uploadSignature(std::move(bytes), std::move(fileName), std::move(password), std::move(onProgress));
  }
  QCoro::Task<> uploadLogo(QByteArray bytes, QString fileName, UploadProgress onProgress = {}) override {
    return remote_->uploadLogo(std::move(bytes), std::move(fileName), std::move(onProgress));
  }
  // The channel hands out entities already (each event model is turned into
  // its entity as it arrives).
  TaxpayerConfigEventStream* watchConfig(const QString& accessToken, const QString& ruc) override {
    return webSocket_->watchConfig(accessToken, ruc);
  }
  QCoro::Task<> disconnect() override { return webSocket_->disconnect(); }

 private:
  std::shared_ptr<TaxpayerRemoteDataSource> remote_;
  std::shared_ptr<TaxpayerWebSocketDataSource> webSocket_;
};

}  // namespace tallora
