/*
 * Wires the category feature together as a chain of providers: API client, remote data source,
 * repository, use cases and, at the end, the notifier that the screen reads. Each builder asks its
 * Ref for the step before it, so reading the last one brings up whatever it needs.
 */
#include "features/categories/presentation/providers/category_providers.h"

#include "core/network/network_providers.h"
#include "core/providers/ref.h"
#include "features/categories/data/repositories/category_repository_impl.h"

namespace tallora {
namespace {

// Fits any class that can be made from a shared CategoryRepository. The repository provider is
// named inside the lambda, so it is looked up when the builder runs, not when these constants are
// set up.
template <class UseCase>
Provider<std::shared_ptr<UseCase>> useCaseProvider(const char* name) {
  return Provider<std::shared_ptr<UseCase>>(QString::fromLatin1(name), [](Ref& ref) {
    return std::make_shared<UseCase>(ref.watch(categoryRepositoryProvider));
  });
}

}  // namespace

const Provider<std::shared_ptr<ApiClient>> categoryApiClientProvider{
    QStringLiteral("categoryApiClientProvider"),
    [](Ref& ref) { return std::make_shared<ApiClient>(ref.watch(authInterceptorProvider)); }};

const Provider<std::shared_ptr<CategoryRemoteDatasource>> categoryRemoteDatasourceProvider{
    QStringLiteral("categoryRemoteDatasourceProvider"), [](Ref& ref) {
      return std::make_shared<CategoryRemoteDatasource>(ref.watch(categoryApiClientProvider)->client());
    }};

// The return type is spelled out because make_shared gives a pointer to the implementation, while
// the provider deals in the interface.
const Provider<std::shared_ptr<CategoryRepository>> categoryRepositoryProvider{
    QStringLiteral("categoryRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<CategoryRepository> {
      return std::make_shared<CategoryRepositoryImpl>(ref.watch(categoryRemoteDatasourceProvider));
    }};

const Provider<std::shared_ptr<GetCategoriesUseCase>> getCategoriesUseCaseProvider =
    useCaseProvider<GetCategoriesUseCase>("getCategoriesUseCaseProvider");
const Provider<std::shared_ptr<CreateCategoryUseCase>> createCategoryUseCaseProvider =
    useCaseProvider<CreateCategoryUseCase>("createCategoryUseCaseProvider");
const Provider<std::shared_ptr<UpdateCategoryUseCase>> updateCategoryUseCaseProvider =
    useCaseProvider<UpdateCategoryUseCase>("updateCategoryUseCaseProvider");
const Provider<std::shared_ptr<DeleteCategoryUseCase>> deleteCategoryUseCaseProvider =
    useCaseProvider<DeleteCategoryUseCase>("deleteCategoryUseCaseProvider");

// Scoped to the tenant, so one company's rows are not shown to the next. The notifier gets the Ref
// itself and no QObject parent: the shared pointers own it, and a parent would delete it a second
// time.
const Provider<std::shared_ptr<CategoriesNotifier>> categoriesProvider{
    QStringLiteral("categoriesProvider"), [](Ref& ref) { return std::make_shared<CategoriesNotifier>(ref); },
    ProviderOptions{.tenantScoped = true}};

}  // namespace tallora
