#pragma once

#include "core/providers/provider.h"
#include "core/providers/provider_family.h"
#include "features/taxpayer/data/datasources/emission_point_remote_datasource.h"
#include "features/taxpayer/data/datasources/establishment_remote_datasource.h"
#include "features/taxpayer/domain/repositories/emission_point_repository.h"
#include "features/taxpayer/domain/repositories/establishment_repository.h"
#include "features/taxpayer/presentation/notifiers/emission_points_notifier.h"
#include "features/taxpayer/presentation/notifiers/establishments_notifier.h"

#include <memory>

namespace tallora {

extern const Provider<std::shared_ptr<EstablishmentRemoteDatasource>> establishmentRemoteDatasourceProvider;
extern const Provider<std::shared_ptr<EstablishmentRepository>> establishmentRepositoryProvider;

// The company's establishments and the app-wide selection. Built empty (no
// request); callers `load` it. Tenant-scoped: another company's list never
// shows after a switch or sign-out.
//   auto establishments = container.read(establishmentsProvider);
//   co_await establishments->load();
//   const auto selected = establishments->state().selectedEstablishment();
extern const Provider<std::shared_ptr<EstablishmentsNotifier>> establishmentsProvider;

extern const Provider<std::shared_ptr<EmissionPointRemoteDatasource>> emissionPointRemoteDatasourceProvider;
extern const Provider<std::shared_ptr<EmissionPointRepository>> emissionPointRepositoryProvider;

// The emission points of one establishment, keyed by its id. Members keep
// their list while the container lives; tenant-scoped like the establishments.
//   auto points = container.read(emissionPointsProvider(establishmentId));
//   co_await points->load(true);
extern const ProviderFamily<std::shared_ptr<EmissionPointsNotifier>, QString> emissionPointsProvider;

}  // namespace tallora
