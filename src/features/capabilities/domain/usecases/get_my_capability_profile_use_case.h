/*
 * Forwards one call to the repository interface and adds no rule of its own.
 */
#pragma once

#include "features/capabilities/domain/repositories/capability_repository.h"

#include <memory>

namespace tallora {

class GetMyCapabilityProfileUseCase {
 public:
  explicit GetMyCapabilityProfileUseCase(std::shared_ptr<CapabilityRepository> repository)
      : repository_(std::move(repository)) {}

  QCoro::Task<TenantCapabilityProfile> call() {
    // Copied into the coroutine frame, so the repository survives the await even if this use case
    // is destroyed.
    const std::shared_ptr<CapabilityRepository> repository = repository_;
    co_return co_await repository->getMyProfile();
  }

 private:
  std::shared_ptr<CapabilityRepository> repository_;
};

}  // namespace tallora
