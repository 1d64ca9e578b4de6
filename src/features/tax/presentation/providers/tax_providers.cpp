/*
 * Builds the tax feature in three steps: a datasource over the API client, a repository over that
 * datasource, and one notifier per tax type over the repository. Each step watches the one beneath
 * it.
 */
#include "features/tax/presentation/providers/tax_providers.h"

#include "core/network/network_providers.h"
#include "core/providers/ref.h"
#include "features/tax/data/repositories/tax_repository_impl.h"

namespace tallora {

const Provider<std::shared_ptr<TaxRemoteDatasource>> taxRemoteDatasourceProvider{
    QStringLiteral("taxRemoteDatasourceProvider"),
    [](Ref& ref) { return std::make_shared<TaxRemoteDatasource>(ref.watch(apiClientProvider)->client()); }};

const Provider<std::shared_ptr<TaxRepository>> taxRepositoryProvider{
    QStringLiteral("taxRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<TaxRepository> {
      return std::make_shared<TaxRepositoryImpl>(ref.watch(taxRemoteDatasourceProvider));
    }};

const ProviderFamily<std::shared_ptr<TaxesNotifier>, TaxType> taxesProvider{
    QStringLiteral("taxesProvider"),
    [](Ref& ref, const TaxType& type) {
      // The types share one repository but hold separate states, so loading one leaves another's
      // rows alone.
      return std::make_shared<TaxesNotifier>(ref.watch(taxRepositoryProvider), type);
    },
    ProviderOptions{.tenantScoped = true}};

}  // namespace tallora
