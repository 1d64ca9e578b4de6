/*
 * Awaits the datasource's profile model and returns it as a domain entity.
 */
#include "features/capabilities/data/repositories/capability_repository_impl.h"

namespace tallora {

QCoro::Task<TenantCapabilityProfile> CapabilityRepositoryImpl::getMyProfile() {
  // The coroutine's own reference, valid even if the repository is destroyed during the await.
  const std::shared_ptr<CapabilityRemoteDatasource> remote = remote_;
  const TenantCapabilityProfileModel model = co_await remote->getMyProfile();
  co_return model.toEntity();
}

}  // namespace tallora
