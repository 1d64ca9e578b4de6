/*
 * Fetches a page of establishments and returns it as an entity, holding its own datasource
 * reference across the await.
 */
#include "features/taxpayer/data/repositories/establishment_repository_impl.h"

namespace tallora {

QCoro::Task<EstablishmentResult> EstablishmentRepositoryImpl::getEstablishments(int page, int size) {
  const std::shared_ptr<EstablishmentRemoteDatasource> remote = remote_;
  const EstablishmentPageModel model = co_await remote->getEstablishments(page, size);
  co_return model.toEntity();
}

}  // namespace tallora
