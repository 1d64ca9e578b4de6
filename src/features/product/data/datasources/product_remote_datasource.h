#pragma once

#include "features/product/data/models/product_model.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tallora {

class HttpClient;

// The five product endpoints over the shared ApiClient. A reply must be a
// JSON object with an object "data"; an envelope whose "success" is false,
// or (but for a deletion) that carries no data, fails with ApiException.
// Failures of the client itself, error statuses included, pass unchanged.
class ProductRemoteDatasource {
 public:
  explicit ProductRemoteDatasource(std::shared_ptr<HttpClient> client);

  // GET "/products/establishment/{id}" with "search" (trimmed, left out when
  // blank), "page" and "size".
  QCoro::Task<ProductPageModel> getProducts(QString establishmentId, int page, std::optional<QString> search,
                                            int size);
  // GET "/products/data/{id}".
  QCoro::Task<ProductModel> getProduct(QString productId);
  // POST "/products".
  QCoro::Task<ProductModel> createProduct(CreateProductRequest request);
  // PUT "/products/{id}".
  QCoro::Task<ProductModel> updateProduct(QString productId, UpdateProductRequest request);
  // DELETE "/products/{id}"; any data is ignored.
  QCoro::Task<> deleteProduct(QString productId);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tallora
