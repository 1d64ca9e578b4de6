#pragma once

#include "core/providers/provider.h"
#include "core/providers/provider_family.h"
#include "features/tax/data/datasources/tax_remote_datasource.h"
#include "features/tax/domain/repositories/tax_repository.h"
#include "features/tax/presentation/notifiers/taxes_notifier.h"

#include <memory>

namespace tallora {

// Over the shared ApiClient; rebuilt when it is.
extern const Provider<std::shared_ptr<TaxRemoteDatasource>> taxRemoteDatasourceProvider;
// Read by the taxes states and by the electronic documents.
extern const Provider<std::shared_ptr<TaxRepository>> taxRepositoryProvider;

// One notifier per tax type, kept while no screen watches it and dropped when
// the company changes, the user signs out or the repository is rebuilt.
//   auto iva = container.read(taxesProvider(TaxType::iva));
//   co_await iva->load();
extern const ProviderFamily<std::shared_ptr<TaxesNotifier>, TaxType> taxesProvider;

}  // namespace tallora
