#pragma once

#include "core/providers/provider.h"
#include "features/inventory/data/datasources/product_inventory_remote_datasource.h"
#include "features/inventory/domain/repositories/product_inventory_repository.h"
#include "features/inventory/domain/usecases/product_inventory_use_cases.h"
#include "features/inventory/presentation/notifiers/product_inventory_notifier.h"

#include <memory>

namespace tallora {

// Over the shared ApiClient; each watches the one it is built from, so a new
// client rebuilds the chain.
extern const Provider<std::shared_ptr<ProductInventoryRemoteDatasource>> productInventoryRemoteDatasourceProvider;
extern const Provider<std::shared_ptr<ProductInventoryRepository>> productInventoryRepositoryProvider;
extern const Provider<std::shared_ptr<GetProductInventoryUseCase>> getProductInventoryUseCaseProvider;
extern const Provider<std::shared_ptr<GetProductMovementsUseCase>> getProductMovementsUseCaseProvider;
extern const Provider<std::shared_ptr<AddProductStockUseCase>> addProductStockUseCaseProvider;
extern const Provider<std::shared_ptr<RemoveProductStockUseCase>> removeProductStockUseCaseProvider;
extern const Provider<std::shared_ptr<AdjustProductStockUseCase>> adjustProductStockUseCaseProvider;

// The stock of the product last opened (one for the app, not one per
// product); dropped when the company changes or the user signs out.
//   auto inventory = container.read(productInventoryProvider);
//   co_await inventory->load(productId);
extern const Provider<std::shared_ptr<ProductInventoryNotifier>> productInventoryProvider;

}  // namespace tallora
