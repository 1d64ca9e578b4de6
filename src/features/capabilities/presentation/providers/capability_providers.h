#pragma once

#include "core/providers/provider.h"
#include "features/capabilities/data/datasources/capability_remote_datasource.h"
#include "features/capabilities/domain/repositories/capability_repository.h"
#include "features/capabilities/domain/usecases/get_my_capability_profile_use_case.h"
#include "features/capabilities/presentation/notifiers/capability_profile_notifier.h"

#include <memory>

namespace tallora {

extern const Provider<std::shared_ptr<CapabilityRemoteDatasource>> capabilityRemoteDatasourceProvider;
extern const Provider<std::shared_ptr<CapabilityRepository>> capabilityRepositoryProvider;
extern const Provider<std::shared_ptr<GetMyCapabilityProfileUseCase>> getMyCapabilityProfileUseCaseProvider;

// The company's plan functions, fetched once by the features panel.
// Tenant-scoped: another company starts again without a profile.
extern const Provider<std::shared_ptr<CapabilityProfileNotifier>> capabilityProfileProvider;

}  // namespace tallora
