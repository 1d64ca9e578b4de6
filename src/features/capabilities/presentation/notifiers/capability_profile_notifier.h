#pragma once

#include "core/providers/state_notifier.h"
#include "features/capabilities/domain/usecases/get_my_capability_profile_use_case.h"
#include "features/capabilities/presentation/state/capability_profile_state.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>

namespace tallora {

// The signed-in company's capability profile, fetched once; a failed load
// leaves it absent so the next `load` tries again. Never throws.
class CapabilityProfileNotifier final : public StateNotifier<CapabilityProfileState> {
 public:
  // The session's tenant id as `load` finds it; empty without a session.
  using TenantIdReader = std::function<QString()>;

  CapabilityProfileNotifier(std::shared_ptr<GetMyCapabilityProfileUseCase> useCase, TenantIdReader tenantId,
                            QObject* parent = nullptr)
      : StateNotifier<CapabilityProfileState>(CapabilityProfileState{}, parent),
        useCase_(std::move(useCase)),
        tenantId_(std::move(tenantId)) {}

  QCoro::Task<> load();

  // What `userMessageOf` says of the failure, or that the profile could not be read.
  static QString resolveErrorMessage(std::exception_ptr error);

 private:
  std::shared_ptr<GetMyCapabilityProfileUseCase> useCase_;
  TenantIdReader tenantId_;
};

}  // namespace tallora
