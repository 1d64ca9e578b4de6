#pragma once

#include "features/categories/domain/entities/category.h"

#include <QCoroTask>
#include <QString>

namespace tallora {

// The categories of the signed-in company on the server.
class CategoryRepository {
 public:
  virtual ~CategoryRepository() = default;

  virtual QCoro::Task<CategoryResult> getCategories(int page, int size) = 0;
  virtual QCoro::Task<Category> createCategory(QString name, QString img) = 0;
  virtual QCoro::Task<Category> updateCategory(QString id, QString name, QString img) = 0;
  virtual QCoro::Task<> deleteCategory(QString id) = 0;
};

}  // namespace tallora
