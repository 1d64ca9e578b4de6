#pragma once

#include "features/categories/data/models/category_model.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tallora {

class HttpClient;

// The four category endpoints, over the client of categoryApiClientProvider.
// Enveloped replies must be JSON objects with object "data"; a reply whose
// "success" is false, and an error reply with a JSON body, fail with the
// server's ApiException (code, message, status, field errors). Every other
// failure of the HTTP layer reaches the caller unchanged.
class CategoryRemoteDatasource {
 public:
  explicit CategoryRemoteDatasource(std::shared_ptr<HttpClient> client);

  // GET "/categories/list" with "page" and "size".
  QCoro::Task<CategoryPageModel> getCategories(int page, int size);
  // POST "/categories".
  QCoro::Task<CategoryModel> createCategory(CreateCategoryRequest request);
  // PUT "/categories/" + id.
  QCoro::Task<CategoryModel> updateCategory(QString id, UpdateCategoryRequest request);
  // DELETE "/categories/" + id; the reply's data is not read.
  QCoro::Task<> deleteCategory(QString id);

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tallora
