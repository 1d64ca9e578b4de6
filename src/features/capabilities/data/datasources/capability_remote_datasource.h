#pragma once

#include "features/capabilities/data/models/tenant_capability_model.h"

#include <QCoroTask>

#include <memory>

namespace tallora {

class HttpClient;

class CapabilityRemoteDatasource {
 public:
  virtual ~CapabilityRemoteDatasource() = default;
  virtual QCoro::Task<TenantCapabilityProfileModel> getMyProfile() = 0;
};

// GET "/platform/capabilities/me", read without the shared envelope reader
// ("meta" is not required). A refusal is an ApiException, a reply of the
// wrong shape a StateError or FormatException.
class CapabilityRemoteDatasourceImpl final : public CapabilityRemoteDatasource {
 public:
  explicit CapabilityRemoteDatasourceImpl(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}
  QCoro::Task<TenantCapabilityProfileModel> getMyProfile() override;

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tallora
