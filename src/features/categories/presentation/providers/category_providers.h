#pragma once

#include "core/network/api_client.h"
#include "core/providers/provider.h"
#include "features/categories/data/datasources/category_remote_datasource.h"
#include "features/categories/domain/repositories/category_repository.h"
#include "features/categories/domain/usecases/category_use_cases.h"
#include "features/categories/presentation/notifiers/categories_notifier.h"

#include <memory>

namespace tallora {

// The categories' own ApiClient: configured like the shared one and built
// with the same AuthInterceptor instance, so its requests carry the same
// token and take part in the same single-flight renewal.
extern const Provider<std::shared_ptr<ApiClient>> categoryApiClientProvider;
extern const Provider<std::shared_ptr<CategoryRemoteDatasource>> categoryRemoteDatasourceProvider;
extern const Provider<std::shared_ptr<CategoryRepository>> categoryRepositoryProvider;
extern const Provider<std::shared_ptr<GetCategoriesUseCase>> getCategoriesUseCaseProvider;
extern const Provider<std::shared_ptr<CreateCategoryUseCase>> createCategoryUseCaseProvider;
extern const Provider<std::shared_ptr<UpdateCategoryUseCase>> updateCategoryUseCaseProvider;
extern const Provider<std::shared_ptr<DeleteCategoryUseCase>> deleteCategoryUseCaseProvider;

// The one category list of the signed-in company; kept while no screen
// watches it and dropped when the company changes or the user signs out.
//   auto categories = container.read(categoriesProvider);
//   co_await categories->loadCategories();
extern const Provider<std::shared_ptr<CategoriesNotifier>> categoriesProvider;

}  // namespace tallora
