/*
 * Answers the repository interface from a shared datasource; failures pass straight through, since
 * nothing here catches them.
 */
#pragma once

#include "features/capabilities/data/datasources/capability_remote_datasource.h"
#include "features/capabilities/domain/repositories/capability_repository.h"

#include <memory>

namespace tallora {

class CapabilityRepositoryImpl final : public CapabilityRepository {
 public:
  // `remote` must not be null: `getMyProfile` dereferences it untested.
  explicit CapabilityRepositoryImpl(std::shared_ptr<CapabilityRemoteDatasource> remote) : remote_(std::move(remote)) {}
  QCoro::Task<TenantCapabilityProfile> getMyProfile() override;

 private:
  std::shared_ptr<CapabilityRemoteDatasource> remote_;
};

}  // namespace tallora
