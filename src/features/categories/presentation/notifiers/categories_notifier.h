#pragma once

#include "core/providers/ref.h"
#include "core/providers/state_notifier.h"
#include "features/categories/domain/usecases/category_use_cases.h"
#include "features/categories/presentation/state/categories_state.h"

#include <QCoroTask>
#include <QPointer>

#include <memory>
#include <optional>

namespace tallora {

// The app's one list of categories. A load asked for while one runs is
// dropped; create, update and delete run one at a time (a second one fails at
// once with a StateError) and re-read the list after they succeed. Load
// failures stay in the state; mutation failures are stored and rethrown.
class CategoriesNotifier final : public StateNotifier<CategoriesState> {
 public:
  // Reads the four use cases through `ref` afresh on every call.
  explicit CategoriesNotifier(Ref ref, QObject* parent = nullptr);

  // Loads `page`, or the current page. Never fails.
  QCoro::Task<> loadCategories(std::optional<int> page = std::nullopt);
  // Loads `page` unless it is out of range or already shown. Never fails.
  QCoro::Task<> goToPage(int page);
  QCoro::Task<Category> createCategory(QString name, QString img);
  QCoro::Task<Category> updateCategory(QString categoryId, QString name, QString img);
  QCoro::Task<> deleteCategory(QString categoryId);

 private:
  std::shared_ptr<GetCategoriesUseCase> _getCategoriesUseCase() const;
  std::shared_ptr<CreateCategoryUseCase> _createCategoryUseCase() const;
  std::shared_ptr<UpdateCategoryUseCase> _updateCategoryUseCase() const;
  std::shared_ptr<DeleteCategoryUseCase> _deleteCategoryUseCase() const;
  // Claims the mutation slot, or fails when one runs.
  void _beginMutation();
  QCoro::Task<> _reloadAfterMutation(int page);
  void _publish(const CategoriesState::Patch& patch) { setState(state().copyWith(patch)); }

  Ref ref_;
};

}  // namespace tallora
