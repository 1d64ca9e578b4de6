/*
 * Binds the domain's product repository to a remote data source, which it shares with whoever else
 * holds it and which its coroutines keep alive while a request runs.
 */
#pragma once

#include "features/product/data/datasources/product_remote_datasource.h"
#include "features/product/domain/repositories/product_repository.h"

#include <memory>

namespace tallora {

class ProductRepositoryImpl final : public ProductRepository {
 public:
  explicit ProductRepositoryImpl(std::shared_ptr<ProductRemoteDatasource> remote) : remote_(std::move(remote)) {}

  QCoro::Task<ProductResult> getProducts(QString establishmentId, int page, std::optional<QString> search,
                                         int size) override;
  QCoro::Task<Product> getProduct(QString productId) override;
  QCoro::Task<Product> createProduct(CreateProductParams params) override;
  QCoro::Task<Product> updateProduct(UpdateProductParams params, QString productId) override;
  QCoro::Task<> deleteProduct(QString productId) override;

 private:
  // Must not be null: the methods call through it without a check.
  std::shared_ptr<ProductRemoteDatasource> remote_;
};

}  // namespace tallora
