/*
 * Wires the inventory feature together: API client, datasource, repository, use cases and finally
 * the notifier, each built from the providers it watches. The use cases share one factory template
 * because they are all constructed from the repository alone.
 */
#include "features/inventory/presentation/providers/inventory_providers.h"

#include "core/network/network_providers.h"
#include "core/providers/ref.h"
#include "features/inventory/data/repositories/product_inventory_repository_impl.h"

namespace tallora {
namespace {

// Fits a use case whose constructor takes just the repository pointer. The name is the provider's
// own and must be Latin-1 text.
template <class UseCase>
Provider<std::shared_ptr<UseCase>> useCaseProvider(const char* name) {
  return Provider<std::shared_ptr<UseCase>>(QString::fromLatin1(name), [](Ref& ref) {
    // The repository provider is looked up when the lambda runs, not when the constant is built,
    // which is why it may be defined further down.
    return std::make_shared<UseCase>(ref.watch(productInventoryRepositoryProvider));
  });
}

}  // namespace

const Provider<std::shared_ptr<ProductInventoryRemoteDatasource>> productInventoryRemoteDatasourceProvider{
    QStringLiteral("productInventoryRemoteDatasourceProvider"),
    [](Ref& ref) { return std::make_shared<ProductInventoryRemoteDatasource>(ref.watch(apiClientProvider)->client()); }};

// The return type is spelled out so that the pointer to the implementation converts to the
// interface; otherwise the lambda would return the concrete type.
const Provider<std::shared_ptr<ProductInventoryRepository>> productInventoryRepositoryProvider{
    QStringLiteral("productInventoryRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<ProductInventoryRepository> {
      return std::make_shared<ProductInventoryRepositoryImpl>(ref.watch(productInventoryRemoteDatasourceProvider));
    }};

const Provider<std::shared_ptr<GetProductInventoryUseCase>> getProductInventoryUseCaseProvider =
    useCaseProvider<GetProductInventoryUseCase>("getProductInventoryUseCaseProvider");
const Provider<std::shared_ptr<GetProductMovementsUseCase>> getProductMovementsUseCaseProvider =
    useCaseProvider<GetProductMovementsUseCase>("getProductMovementsUseCaseProvider");
const Provider<std::shared_ptr<AddProductStockUseCase>> addProductStockUseCaseProvider =
    useCaseProvider<AddProductStockUseCase>("addProductStockUseCaseProvider");
const Provider<std::shared_ptr<RemoveProductStockUseCase>> removeProductStockUseCaseProvider =
    useCaseProvider<RemoveProductStockUseCase>("removeProductStockUseCaseProvider");
const Provider<std::shared_ptr<AdjustProductStockUseCase>> adjustProductStockUseCaseProvider =
    useCaseProvider<AdjustProductStockUseCase>("adjustProductStockUseCaseProvider");

const Provider<std::shared_ptr<ProductInventoryNotifier>> productInventoryProvider{
    QStringLiteral("productInventoryProvider"),
    [](Ref& ref) {
      // The values fill UseCases by position, in the order of its fields. The five pointer types
      // differ, so a swapped pair does not compile.
      return std::make_shared<ProductInventoryNotifier>(ProductInventoryNotifier::UseCases{
          ref.watch(getProductInventoryUseCaseProvider), ref.watch(getProductMovementsUseCaseProvider),
          ref.watch(addProductStockUseCaseProvider), ref.watch(removeProductStockUseCaseProvider),
          ref.watch(adjustProductStockUseCaseProvider)});
    },
    ProviderOptions{.tenantScoped = true}};

}  // namespace tallora
