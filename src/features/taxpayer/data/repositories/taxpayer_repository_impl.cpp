/*
 * Builds the repository from its two sources and implements the taxpayer fetch, which reads from
 * the REST source and returns the plain Taxpayer part of the model.
 */
#include "features/taxpayer/data/repositories/taxpayer_repository_impl.h"

namespace tallora {

TaxpayerRepositoryImpl::TaxpayerRepositoryImpl(std::shared_ptr<TaxpayerRemoteDataSource> remote,
                                               std::shared_ptr<TaxpayerWebSocketDataSource> webSocket)
    : remote_(std::move(remote)), webSocket_(std::move(webSocket)) {}

QCoro::Task<Taxpayer> TaxpayerRepositoryImpl::getTaxpayer(QString tenantId) {
  const TaxpayerModel model = co_await remote_->getTaxpayer(std::move(tenantId));
  co_return model.toEntity();
}

}  // namespace tallora
