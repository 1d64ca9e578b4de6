#pragma once

#include "core/providers/provider.h"
#include "features/product/data/datasources/product_remote_datasource.h"
#include "features/product/domain/repositories/product_repository.h"
#include "features/product/domain/usecases/product_use_cases.h"
#include "features/product/presentation/notifiers/product_detail_notifier.h"
#include "features/product/presentation/notifiers/products_notifier.h"

#include <memory>

namespace tallora {

// Over the shared ApiClient; each watches the one it is built from, so a new
// client rebuilds the chain.
extern const Provider<std::shared_ptr<ProductRemoteDatasource>> productRemoteDatasourceProvider;
extern const Provider<std::shared_ptr<ProductRepository>> productRepositoryProvider;
extern const Provider<std::shared_ptr<GetProductsUseCase>> getProductsUseCaseProvider;
extern const Provider<std::shared_ptr<GetProductUseCase>> getProductUseCaseProvider;
extern const Provider<std::shared_ptr<CreateProductUseCase>> createProductUseCaseProvider;
extern const Provider<std::shared_ptr<UpdateProductUseCase>> updateProductUseCaseProvider;
extern const Provider<std::shared_ptr<DeleteProductUseCase>> deleteProductUseCaseProvider;

// The ONE product list of the app, shared by the products page and the point
// of sale. Kept while no screen watches it; dropped when the company changes
// or the user signs out.
//   auto products = container.read(productsProvider);
//   co_await products->load(establishmentId);
extern const Provider<std::shared_ptr<ProductsNotifier>> productsProvider;
// The product the detail page shows (one for the app, not one per product);
// tenant-scoped like the list.
extern const Provider<std::shared_ptr<ProductDetailNotifier>> productDetailProvider;

}  // namespace tallora
