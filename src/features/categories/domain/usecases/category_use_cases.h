#pragma once

#include "features/categories/domain/repositories/category_repository.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tallora {

// The four category operations. Each checks its arguments in order before any
// request and fails with an ArgumentError carrying the Spanish message of the
// first argument that cannot be used; nothing is sent then.

class GetCategoriesUseCase {
 public:
  explicit GetCategoriesUseCase(std::shared_ptr<CategoryRepository> repository) : repository_(std::move(repository)) {}
  // A negative page or a size below 1 is refused.
  QCoro::Task<CategoryResult> call(int page, int size) const;

 private:
  std::shared_ptr<CategoryRepository> repository_;
};

class CreateCategoryUseCase {
 public:
  explicit CreateCategoryUseCase(std::shared_ptr<CategoryRepository> repository)
      : repository_(std::move(repository)) {}
  // Sends the trimmed name and icon key; both must be non-blank.
  QCoro::Task<Category> call(QString name, QString img) const;

 private:
  std::shared_ptr<CategoryRepository> repository_;
};

class UpdateCategoryUseCase {
 public:
  explicit UpdateCategoryUseCase(std::shared_ptr<CategoryRepository> repository)
      : repository_(std::move(repository)) {}
  // Checks the id, then the name, then the icon key.
  QCoro::Task<Category> call(QString categoryId, QString name, QString img) const;

 private:
  std::shared_ptr<CategoryRepository> repository_;
};

class DeleteCategoryUseCase {
 public:
  explicit DeleteCategoryUseCase(std::shared_ptr<CategoryRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<> call(QString categoryId) const;

 private:
  std::shared_ptr<CategoryRepository> repository_;
};

}  // namespace tallora
