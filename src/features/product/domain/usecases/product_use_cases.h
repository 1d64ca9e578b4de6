/*
 * Gives each product operation a small class of its own, so that a caller can ask for just the one
 * it needs. An object holds a shared reference to the repository, and its execute method moves the
 * arguments on and returns the repository's task as it is. The repository must not be null, since
 * it is called without a check.
 */
#pragma once

#include "features/product/domain/repositories/product_repository.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace tallora {

// The five product operations. None checks its arguments: each forwards to
// the repository and hands back its result or failure.

class GetProductsUseCase {
 public:
  explicit GetProductsUseCase(std::shared_ptr<ProductRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<ProductResult> execute(QString establishmentId, int page, std::optional<QString> search,
                                     int size) const {
    // This is no coroutine: the repository's task is handed out directly and does not hold this
    // use case. The notifiers keep the use case in a local variable until the answer has come,
    // which keeps the repository alive too.
    return repository_->getProducts(std::move(establishmentId), page, std::move(search), size);
  }

 private:
  std::shared_ptr<ProductRepository> repository_;
};

class GetProductUseCase {
 public:
  explicit GetProductUseCase(std::shared_ptr<ProductRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Product> execute(QString productId) const { return repository_->getProduct(std::move(productId)); }

 private:
  std::shared_ptr<ProductRepository> repository_;
};

class CreateProductUseCase {
 public:
  explicit CreateProductUseCase(std::shared_ptr<ProductRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Product> execute(CreateProductParams params) const {
    return repository_->createProduct(std::move(params));
  }

 private:
  std::shared_ptr<ProductRepository> repository_;
};

class UpdateProductUseCase {
 public:
  explicit UpdateProductUseCase(std::shared_ptr<ProductRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<Product> execute(UpdateProductParams params, QString productId) const {
    // The id goes as a separate argument because the parameters carry no product id.
    return repository_->updateProduct(std::move(params), std::move(productId));
  }

 private:
  std::shared_ptr<ProductRepository> repository_;
};

class DeleteProductUseCase {
 public:
  explicit DeleteProductUseCase(std::shared_ptr<ProductRepository> repository) : repository_(std::move(repository)) {}
  QCoro::Task<> execute(QString productId) const { return repository_->deleteProduct(std::move(productId)); }

 private:
  std::shared_ptr<ProductRepository> repository_;
};

}  // namespace tallora
