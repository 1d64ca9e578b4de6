/*
 * Wires up the objects behind establishments and emission points in two parallel chains: API
 * client, remote datasource, repository, notifier. Each factory reads the link before it through
 * ref. Only the notifiers are marked tenant-scoped.
 */
#include "features/taxpayer/presentation/providers/establishment_providers.h"

#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "core/providers/ref.h"
#include "features/taxpayer/data/repositories/emission_point_repository_impl.h"
#include "features/taxpayer/data/repositories/establishment_repository_impl.h"

namespace tallora {

// Other providers are named only inside the factories, so they are read when a factory runs, not
// while these globals are being initialized. The order in which source files initialize therefore
// does not matter.
const Provider<std::shared_ptr<EstablishmentRemoteDatasource>> establishmentRemoteDatasourceProvider{
    QStringLiteral("establishmentRemoteDatasourceProvider"), [](Ref& ref) {
      return std::make_shared<EstablishmentRemoteDatasource>(ref.read(apiClientProvider)->client());
    }};

// The explicit return type turns the implementation pointer into the interface the provider is
// declared with, so readers depend only on that interface.
const Provider<std::shared_ptr<EstablishmentRepository>> establishmentRepositoryProvider{
    QStringLiteral("establishmentRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<EstablishmentRepository> {
      return std::make_shared<EstablishmentRepositoryImpl>(ref.read(establishmentRemoteDatasourceProvider));
    }};

const Provider<std::shared_ptr<EstablishmentsNotifier>> establishmentsProvider{
    QStringLiteral("establishmentsProvider"),
    [](Ref& ref) { return std::make_shared<EstablishmentsNotifier>(ref.read(establishmentRepositoryProvider)); },
    ProviderOptions{.tenantScoped = true}};

const Provider<std::shared_ptr<EmissionPointRemoteDatasource>> emissionPointRemoteDatasourceProvider{
    QStringLiteral("emissionPointRemoteDatasourceProvider"), [](Ref& ref) {
      return std::make_shared<EmissionPointRemoteDatasource>(ref.read(apiClientProvider)->client());
    }};

const Provider<std::shared_ptr<EmissionPointRepository>> emissionPointRepositoryProvider{
    QStringLiteral("emissionPointRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<EmissionPointRepository> {
      return std::make_shared<EmissionPointRepositoryImpl>(ref.read(emissionPointRemoteDatasourceProvider));
    }};

// The id picks the family member and is also handed to its notifier, while the repository comes
// from the same provider for every id.
const ProviderFamily<std::shared_ptr<EmissionPointsNotifier>, QString> emissionPointsProvider{
    QStringLiteral("emissionPointsProvider"),
    [](Ref& ref, const QString& establishmentId) {
      return std::make_shared<EmissionPointsNotifier>(establishmentId, ref.read(emissionPointRepositoryProvider));
    },
    ProviderOptions{.tenantScoped = true}};

}  // namespace tallora
