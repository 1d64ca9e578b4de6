/*
 * Holds the list's state and changes it through _publish, one patch at a time. The isLoading and
 * isMutating flags double as locks: they are tested and set with no suspension between, so two
 * calls on the same thread cannot both get through. A mutation claims its flag, awaits its use
 * case, gives the flag back and then re-reads the list by loadCategories. After an await that can
 * outlive the notifier, the code tests a QPointer before it touches any member.
 */
#include "features/categories/presentation/notifiers/categories_notifier.h"

#include "core/async/settle.h"
#include "core/errors/app_errors.h"
#include "features/categories/presentation/providers/category_providers.h"

#include <functional>

namespace tallora {
namespace {

// A coroutine, so that failing to reach the use case is kept like a failed read.
QCoro::Task<CategoryResult> readPage(std::function<std::shared_ptr<GetCategoriesUseCase>()> useCaseOf, int page,
                                     int size) {
  // Kept in a local so that the use case lives as long as its suspended call.
  const std::shared_ptr<GetCategoriesUseCase> useCase = useCaseOf();
  CategoryResult result = co_await useCase->call(page, size);
  co_return result;
}

}  // namespace


CategoriesNotifier::CategoriesNotifier(Ref ref, QObject* parent)
    : StateNotifier<CategoriesState>(CategoriesState{}, parent), ref_(std::move(ref)) {}

std::shared_ptr<GetCategoriesUseCase> CategoriesNotifier::_getCategoriesUseCase() const {
  return ref_.read(getCategoriesUseCaseProvider);
}
std::shared_ptr<CreateCategoryUseCase> CategoriesNotifier::_createCategoryUseCase() const {
  return ref_.read(createCategoryUseCaseProvider);
}
std::shared_ptr<UpdateCategoryUseCase> CategoriesNotifier::_updateCategoryUseCase() const {
  return ref_.read(updateCategoryUseCaseProvider);
}
std::shared_ptr<DeleteCategoryUseCase> CategoriesNotifier::_deleteCategoryUseCase() const {
  return ref_.read(deleteCategoryUseCaseProvider);
}

QCoro::Task<> CategoriesNotifier::loadCategories(std::optional<int> page) {
  if (isDisposed() || state().isLoading) co_return;
  // Page and size are fixed before the await, so a later state change cannot alter what this load
  // asked for.
  const int target = page.value_or(state().currentPage);
  const int size = state().pageSize;
  const QPointer<CategoriesNotifier> self(this);
  _publish({.isLoading = true, .clearError = true});
  std::optional<CategoryResult> result;
  QCoro::Task<CategoryResult> read = readPage([this] { return _getCategoriesUseCase(); }, target, size);
  const std::exception_ptr failure = co_await settle(std::move(read), result);
  // The null test comes first because isDisposed() is itself a member call. A late reply is
  // dropped without a word.
  if (!self || isDisposed()) co_return;
  if (failure) {
    // The patch names just the flag and the error, so the rows and page of the last good load stay
    // in the state.
    _publish({.isLoading = false, .error = failure});
    co_return;
  }
  // A page that reports no usable size keeps the size asked with, so the
  // next load can still be sent.
  const int pageSize = result->size >= 1 ? result->size : size;
  // The page number comes from the reply, not from the one asked for, so the state follows the
  // server if the two differ. With a reply size of 0 after asking for 20, 20 is kept.
  _publish({.categories = result->categories,
            .currentPage = result->page,
            .pageSize = pageSize,
            .totalPages = result->totalPages,
            .totalElements = result->totalElements,
            .isLoading = false});
}

QCoro::Task<> CategoriesNotifier::goToPage(int page) {
  const CategoriesState& current = state();
  if (current.isLoading || page < 0) co_return;
  // With 3 pages, 0 to 2 pass and 3 is dropped. A total of 0 sets no upper limit, so a first load
  // can still go out.
  if (current.totalPages > 0 && page >= current.totalPages) co_return;
  // The current page is asked for again when it has no rows, for instance after a failed first
  // load.
  if (page == current.currentPage && current.hasItems()) co_return;
  co_await loadCategories(page);
}

void CategoriesNotifier::_beginMutation() {
  // Callers are coroutines, so both errors reach whoever awaits them.
  if (isDisposed()) throw StateError(QStringLiteral("Las categorías ya no están disponibles."));
  if (state().isMutating) throw StateError(QStringLiteral("Ya existe una operación de categorías en curso."));
  _publish({.isMutating = true, .clearError = true});
}

QCoro::Task<> CategoriesNotifier::_reloadAfterMutation(int page) { co_await loadCategories(page); }

QCoro::Task<Category> CategoriesNotifier::createCategory(QString name, QString img) {
  // Stays outside the try: a refusal caught below would clear the flag that belongs to the
  // mutation still running.
  _beginMutation();
  const QPointer<CategoriesNotifier> self(this);
  std::optional<Category> created;
  try {
    const std::shared_ptr<CreateCategoryUseCase> useCase = _createCategoryUseCase();
    created = co_await useCase->call(std::move(name), std::move(img));
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    // If the notifier has gone, the state is left alone but the caller still gets the failure.
    if (self && !isDisposed()) _publish({.isMutating = false, .error = failure});
    throw;
  }
  // The category was saved, so it is returned even when no list is left to refresh.
  if (!self || isDisposed()) co_return *created;
  _publish({.isMutating = false});
  // A failed re-read is kept in the state by loadCategories, so it does not turn a successful save
  // into an error for the caller.
  co_await _reloadAfterMutation(state().currentPage);
  co_return *created;
}

QCoro::Task<Category> CategoriesNotifier::updateCategory(QString categoryId, QString name, QString img) {
  _beginMutation();
  const QPointer<CategoriesNotifier> self(this);
  std::optional<Category> saved;
  try {
    const std::shared_ptr<UpdateCategoryUseCase> useCase = _updateCategoryUseCase();
    saved = co_await useCase->call(std::move(categoryId), std::move(name), std::move(img));
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    if (self && !isDisposed()) _publish({.isMutating = false, .error = failure});
    throw;
  }
  // Same course as createCategory from here: hand back the saved category, with a re-read of the
  // current page if the notifier is still there.
  if (!self || isDisposed()) co_return *saved;
  _publish({.isMutating = false});
  co_await _reloadAfterMutation(state().currentPage);
  co_return *saved;
}

QCoro::Task<> CategoriesNotifier::deleteCategory(QString categoryId) {
  _beginMutation();
  const QPointer<CategoriesNotifier> self(this);
  try {
    const std::shared_ptr<DeleteCategoryUseCase> useCase = _deleteCategoryUseCase();
    co_await useCase->call(std::move(categoryId));
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    if (self && !isDisposed()) _publish({.isMutating = false, .error = failure});
    throw;
  }
  if (!self || isDisposed()) co_return;
  // The page that held the deleted row: its last row gone, the one before.
  const CategoriesState& current = state();
  // The rows still include the deleted one, as nothing has re-read them. One row on page 2 leads
  // to page 1; one row on page 0 stays on 0; two rows on page 2 stay on 2.
  const int page = current.categories.size() == 1 && current.currentPage > 0 ? current.currentPage - 1
                                                                             : current.currentPage;
  _publish({.isMutating = false});
  co_await _reloadAfterMutation(page);
}

}  // namespace tallora
