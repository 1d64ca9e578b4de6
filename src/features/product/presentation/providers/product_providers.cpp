/*
 * Wires the product feature as a chain of providers: the datasource takes the client out of
 * apiClientProvider, the repository takes the datasource, and the use cases take the repository.
 * Each link is read through ref.watch inside a creation function. The two notifiers at the end
 * stand apart, as they are built from the Ref itself and marked tenant-scoped.
 */
#include "features/product/presentation/providers/product_providers.h"

#include "core/network/network_providers.h"
#include "core/providers/ref.h"
#include "features/product/data/repositories/product_repository_impl.h"

namespace tallora {
namespace {

template <class UseCase>
Provider<std::shared_ptr<UseCase>> useCaseProvider(const char* name) {
  // The lambda captures nothing, so one template serves every use case that can be built from the
  // repository alone. It names productRepositoryProvider, which is defined further down, so it
  // must not run before this file's globals are initialized.
  return Provider<std::shared_ptr<UseCase>>(QString::fromLatin1(name), [](Ref& ref) {
    return std::make_shared<UseCase>(ref.watch(productRepositoryProvider));
  });
}

}  // namespace

const Provider<std::shared_ptr<ProductRemoteDatasource>> productRemoteDatasourceProvider{
    QStringLiteral("productRemoteDatasourceProvider"),
    [](Ref& ref) { return std::make_shared<ProductRemoteDatasource>(ref.watch(apiClientProvider)->client()); }};

// The stated return type turns the ProductRepositoryImpl pointer into one to the interface, so
// watchers depend on ProductRepository alone.
const Provider<std::shared_ptr<ProductRepository>> productRepositoryProvider{
    QStringLiteral("productRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<ProductRepository> {
      return std::make_shared<ProductRepositoryImpl>(ref.watch(productRemoteDatasourceProvider));
    }};

const Provider<std::shared_ptr<GetProductsUseCase>> getProductsUseCaseProvider =
    useCaseProvider<GetProductsUseCase>("getProductsUseCaseProvider");
const Provider<std::shared_ptr<GetProductUseCase>> getProductUseCaseProvider =
    useCaseProvider<GetProductUseCase>("getProductUseCaseProvider");
const Provider<std::shared_ptr<CreateProductUseCase>> createProductUseCaseProvider =
    useCaseProvider<CreateProductUseCase>("createProductUseCaseProvider");
const Provider<std::shared_ptr<UpdateProductUseCase>> updateProductUseCaseProvider =
    useCaseProvider<UpdateProductUseCase>("updateProductUseCaseProvider");
const Provider<std::shared_ptr<DeleteProductUseCase>> deleteProductUseCaseProvider =
    useCaseProvider<DeleteProductUseCase>("deleteProductUseCaseProvider");

const Provider<std::shared_ptr<ProductsNotifier>> productsProvider{
    QStringLiteral("productsProvider"), [](Ref& ref) { return std::make_shared<ProductsNotifier>(ref); },
    ProviderOptions{.tenantScoped = true}};

const Provider<std::shared_ptr<ProductDetailNotifier>> productDetailProvider{
    QStringLiteral("productDetailProvider"), [](Ref& ref) { return std::make_shared<ProductDetailNotifier>(ref); },
    ProviderOptions{.tenantScoped = true}};

}  // namespace tallora
