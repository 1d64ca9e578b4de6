/*
 * Passes category operations to the datasource and returns entities in place of models. Each
 * method takes its own reference to the datasource before awaiting, so the repository may be
 * destroyed while a request is running. Exceptions reach the caller unchanged.
 */
#include "features/categories/data/repositories/category_repository_impl.h"

namespace tallora {

QCoro::Task<CategoryResult> CategoryRepositoryImpl::getCategories(int page, int size) {
  const std::shared_ptr<CategoryRemoteDatasource> remote = remote_;
  const CategoryPageModel model = co_await remote->getCategories(page, size);
  co_return model.toEntity();
}

QCoro::Task<Category> CategoryRepositoryImpl::createCategory(QString name, QString img) {
  const std::shared_ptr<CategoryRemoteDatasource> remote = remote_;
  // Neither text is trimmed or checked here; `toJson` trims both when the body is built.
  CreateCategoryRequest request{std::move(name), std::move(img)};
  const CategoryModel model = co_await remote->createCategory(std::move(request));
  co_return model.toEntity();
}

QCoro::Task<Category> CategoryRepositoryImpl::updateCategory(QString id, QString name, QString img) {
  const std::shared_ptr<CategoryRemoteDatasource> remote = remote_;
  UpdateCategoryRequest request{std::move(name), std::move(img)};
  const CategoryModel model = co_await remote->updateCategory(std::move(id), std::move(request));
  // The entity comes from the server's reply, not from the arguments, so it shows what the server
  // returned.
  co_return model.toEntity();
}

QCoro::Task<> CategoryRepositoryImpl::deleteCategory(QString id) {
  const std::shared_ptr<CategoryRemoteDatasource> remote = remote_;
  co_await remote->deleteCategory(std::move(id));
}

}  // namespace tallora
