/*
 * Abstract source of the capability profile, so that the use case does not depend on the data
 * layer.
 */
#pragma once

#include "features/capabilities/domain/entities/tenant_capability.h"

#include <QCoroTask>

namespace tallora {

class CapabilityRepository {
 public:
  virtual ~CapabilityRepository() = default;
  virtual QCoro::Task<TenantCapabilityProfile> getMyProfile() = 0;
};

}  // namespace tallora
