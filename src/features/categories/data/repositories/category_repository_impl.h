/*
 * Implements the category repository on top of a shared remote datasource, with no cache: each
 * call goes to the datasource.
 */
#pragma once

#include "features/categories/data/datasources/category_remote_datasource.h"
#include "features/categories/domain/repositories/category_repository.h"

#include <memory>

namespace tallora {

class CategoryRepositoryImpl final : public CategoryRepository {
 public:
  // `remote` must not be null, since the methods use it untested.
  explicit CategoryRepositoryImpl(std::shared_ptr<CategoryRemoteDatasource> remote) : remote_(std::move(remote)) {}

  QCoro::Task<CategoryResult> getCategories(int page, int size) override;
  // Strings are taken by value, so the coroutine owns them and can move them into the request.
  QCoro::Task<Category> createCategory(QString name, QString img) override;
  QCoro::Task<Category> updateCategory(QString id, QString name, QString img) override;
  QCoro::Task<> deleteCategory(QString id) override;

 private:
  std::shared_ptr<CategoryRemoteDatasource> remote_;
};

}  // namespace tallora
