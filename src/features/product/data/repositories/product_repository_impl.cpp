/*
 * Sits between the domain and the remote data source: an operation sends its arguments on, waits
 * for the reply and turns the received model into a domain entity. The create and update
 * parameters are first turned into request objects. Nothing is cached or caught here, so a failure
 * of the data source passes through the awaited task to the caller.
 */
#include "features/product/data/repositories/product_repository_impl.h"

namespace tallora {

QCoro::Task<ProductResult> ProductRepositoryImpl::getProducts(QString establishmentId, int page,
                                                              std::optional<QString> search, int size) {
  // The coroutine frame holds its own reference, so the data source outlives the wait even if this
  // repository is destroyed meanwhile.
  const std::shared_ptr<ProductRemoteDatasource> remote = remote_;
  const ProductPageModel model = co_await remote->getProducts(std::move(establishmentId), page, std::move(search), size);
  co_return model.toEntity();
}

QCoro::Task<Product> ProductRepositoryImpl::getProduct(QString productId) {
  const std::shared_ptr<ProductRemoteDatasource> remote = remote_;
  const ProductModel model = co_await remote->getProduct(std::move(productId));
  co_return model.toEntity();
}

QCoro::Task<Product> ProductRepositoryImpl::createProduct(CreateProductParams params) {
  const std::shared_ptr<ProductRemoteDatasource> remote = remote_;
  CreateProductRequest request = CreateProductRequest::fromParams(params);
  const ProductModel model = co_await remote->createProduct(std::move(request));
  co_return model.toEntity();
}

QCoro::Task<Product> ProductRepositoryImpl::updateProduct(UpdateProductParams params, QString productId) {
  const std::shared_ptr<ProductRemoteDatasource> remote = remote_;
  UpdateProductRequest request = UpdateProductRequest::fromParams(params);
  const ProductModel model = co_await remote->updateProduct(std::move(productId), std::move(request));
  co_return model.toEntity();
}

QCoro::Task<> ProductRepositoryImpl::deleteProduct(QString productId) {
  const std::shared_ptr<ProductRemoteDatasource> remote = remote_;
  // The reply has nothing to convert: finishing without an exception is the only sign of success.
  co_await remote->deleteProduct(std::move(productId));
}

}  // namespace tallora
