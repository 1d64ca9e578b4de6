#pragma once

#include "features/product/domain/entities/product.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tallora {

// The products of the company's establishments on the server. Adds no checks
// and catches nothing.
class ProductRepository {
 public:
  virtual ~ProductRepository() = default;

  virtual QCoro::Task<ProductResult> getProducts(QString establishmentId, int page, std::optional<QString> search,
                                                 int size) = 0;
  virtual QCoro::Task<Product> getProduct(QString productId) = 0;
  virtual QCoro::Task<Product> createProduct(CreateProductParams params) = 0;
  virtual QCoro::Task<Product> updateProduct(UpdateProductParams params, QString productId) = 0;
  virtual QCoro::Task<> deleteProduct(QString productId) = 0;
};

}  // namespace tallora
