/*
 * Drives a paged product list together with creating and deleting its products. A list operation
 * checks its conditions, publishes a flag, reads one page through the shared read function and
 * hands the outcome to one place that publishes either the page or an error. Creation and deletion
 * have flags and error fields of their own and, once they succeed, read the list again. After a
 * wait the notifier may be gone or show another establishment, so both are checked before a list
 * answer is applied.
 */
#include "features/product/presentation/notifiers/products_notifier.h"

#include "core/errors/invalid_argument_error.h"
#include "features/product/presentation/providers/product_providers.h"

#include <QPointer>

namespace tallora {
namespace {

// These texts are shown only when a failure brought no ApiException; otherwise the exception's own
// message is used.
const QString kLoadFailed = QStringLiteral("No fue posible obtener los productos.");
const QString kSearchFailed = QStringLiteral("No fue posible buscar productos.");
const QString kPageFailed = QStringLiteral("No fue posible cambiar de página.");
const QString kRefreshFailed = QStringLiteral("No fue posible actualizar los productos.");
const QString kReloadFailed = QStringLiteral("El producto fue modificado, pero no fue posible actualizar el listado.");
const QString kCreateFailed = QStringLiteral("No fue posible crear el producto.");
const QString kDeleteFailed = QStringLiteral("No fue posible eliminar el producto.");

}  // namespace

ProductsNotifier::ProductsNotifier(Ref ref, QObject* parent)
    : StateNotifier<ProductsState>(ProductsState{}, parent), ref_(std::move(ref)) {}

// Brings blank and absent text to the same value, so both mean no search and compare as equal. For
// example, "  pan " becomes "pan", and three spaces become none.
std::optional<QString> ProductsNotifier::_normalizeSearch(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  const QString trimmed = text->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

// Static and working on its own copies, so it needs no living notifier while it waits. An outcome
// with neither result nor refusal means that something other than an ApiException was thrown.
QCoro::Task<ProductsNotifier::ListOutcome> ProductsNotifier::_read(Ref ref, QString establishmentId, int page,
                                                                   std::optional<QString> search, int size) {
  ListOutcome outcome;
  try {
    const std::shared_ptr<GetProductsUseCase> useCase = ref.read(getProductsUseCaseProvider);
    outcome.result = co_await useCase->execute(std::move(establishmentId), page, std::move(search), size);
    // A reply larger than the page asked for shows that page, never the rest
    // (the data source reads no more rows than asked, but the page still says
    // the size the server used).
    if (size > 0 && (outcome.result->items.size() > size || outcome.result->size > size)) {
      // With 20 rows asked for and 25 received, the first 20 stay. If only the reported size is
      // too large, the rows are left alone and just the size is corrected, because later requests
      // take their size from the state.
      if (outcome.result->items.size() > size) outcome.result->items.resize(size);
      outcome.result->size = size;
    }
  } catch (const ApiException& refusal) {
    outcome.refusal = refusal;
  } catch (...) {
  }
  co_return outcome;
}

void ProductsNotifier::_applyResult(const ProductResult& result) {
  // Ends the three list flags together, whichever operation asked for the page. The page number
  // and the counts come from the reply, not from the request.
  _publish({.products = result.items,
            .page = result.page,
            .size = result.size,
            .totalElements = result.totalElements,
            .totalPages = result.totalPages,
            .numberOfElements = result.numberOfElements,
            .first = result.first,
            .last = result.last,
            .isLoading = false,
            .isRefreshing = false,
            .isChangingPage = false,
            .clearError = true,
            .clearErrorCode = true});
}

void ProductsNotifier::_applyOutcome(const ListOutcome& outcome, ProductsState::Patch patch,
                                     const QString& fixedText) {
  // On success the caller's patch is not used, since applying the result already ends its flag.
  if (outcome.result) {
    _applyResult(*outcome.result);
    return;
  }
  if (outcome.refusal) {
    patch.error = outcome.refusal->message();
    patch.errorCode = outcome.refusal->code();
  } else {
    patch.error = fixedText;
    patch.clearErrorCode = true;
  }
  _publish(patch);
}

QCoro::Task<> ProductsNotifier::load(QString establishmentId, bool force) {
  const QString id = establishmentId.trimmed();
  if (id.isEmpty() || isDisposed()) co_return;
  if (!force && !_isIdle()) co_return;
  const bool changed = state().establishmentId != id;
  // A forced load may start while a refresh or page change is running, so it takes over by ending
  // their flags and setting its own.
  ProductsState::Patch patch{.establishmentId = id,
                             .isLoading = true,
                             .isRefreshing = false,
                             .isChangingPage = false,
                             .clearError = true,
                             .clearErrorCode = true};
  if (changed) {
    // Page size is kept, while everything that describes the old establishment's rows is reset.
    patch.products = QList<ProductSummary>();
    patch.clearSearch = true;
    patch.page = 0;
    patch.totalElements = 0;
    patch.totalPages = 0;
    patch.numberOfElements = 0;
    // With both ends marked, the next and previous page actions do nothing until the new list has
    // arrived.
    patch.first = true;
    patch.last = true;
  }
  // Must come before the read, which takes page and search from the state: for a new establishment
  // these are now page 0 and no search.
  _publish(patch);
  const QPointer<ProductsNotifier> self(this);
  const ListOutcome outcome = co_await _read(ref_, id, state().page, state().search, state().size);
  if (!self || isDisposed() || state().establishmentId != id) co_return;
  _applyOutcome(outcome, {.isLoading = false}, kLoadFailed);
}

QCoro::Task<> ProductsNotifier::search(std::optional<QString> text) {
  if (isDisposed() || !_hasEstablishment()) co_return;
  const std::optional<QString> normalized = _normalizeSearch(text);
  if (normalized == state().search && !state().error) co_return;
  if (!_isIdle()) co_return;
  const QString id = *state().establishmentId;
  // The page goes back to 0 because the old page number belongs to a different set of results.
  ProductsState::Patch patch{.page = 0, .isChangingPage = true, .clearError = true, .clearErrorCode = true};
  if (normalized) {
    patch.search = *normalized;
  } else {
    patch.clearSearch = true;
  }
  _publish(patch);
  const QPointer<ProductsNotifier> self(this);
  const ListOutcome outcome = co_await _read(ref_, id, 0, normalized, state().size);
  // The optional values are compared as a whole, so an answer for "pan" is dropped once the search
  // has been cleared.
  if (!self || isDisposed() || state().establishmentId != id || state().search != normalized) co_return;
  _applyOutcome(outcome, {.isChangingPage = false}, kSearchFailed);
}

QCoro::Task<> ProductsNotifier::refresh() {
  if (isDisposed() || !_hasEstablishment() || !_isIdle()) co_return;
  const QString id = *state().establishmentId;
  _publish({.isRefreshing = true, .clearError = true, .clearErrorCode = true});
  const QPointer<ProductsNotifier> self(this);
  const ListOutcome outcome = co_await _read(ref_, id, state().page, state().search, state().size);
  if (!self || isDisposed() || state().establishmentId != id) co_return;
  _applyOutcome(outcome, {.isRefreshing = false}, kRefreshFailed);
}

QCoro::Task<> ProductsNotifier::goToPage(int page) {
  if (isDisposed() || !_hasEstablishment() || !_isIdle() || page < 0) co_return;
  // Pages count from 0, so a total of 4 allows pages 0 to 3. A total of 0 sets no upper limit
  // here.
  if (state().totalPages > 0 && page >= state().totalPages) co_return;
  // Asking for the current page again is useful only after an error, as a retry.
  if (page == state().page && !state().error) co_return;
  const QString id = *state().establishmentId;
  // The state keeps the old page number during the wait, and a failure confirms it: if going from
  // page 2 to page 3 fails, the old rows stay and are still labelled page 2.
  const int shown = state().page;
  _publish({.isChangingPage = true, .clearError = true, .clearErrorCode = true});
  const QPointer<ProductsNotifier> self(this);
  const ListOutcome outcome = co_await _read(ref_, id, page, state().search, state().size);
  if (!self || isDisposed() || state().establishmentId != id) co_return;
  _applyOutcome(outcome, {.page = shown, .isChangingPage = false}, kPageFailed);
}

QCoro::Task<> ProductsNotifier::nextPage() {
  // Stricter than a direct page change: with a total of 0 there is no next page. On page 3 of 4
  // pages, 3 + 1 reaches the total and the call stops.
  if (state().last || state().page + 1 >= state().totalPages) co_return;
  co_await goToPage(state().page + 1);
}

QCoro::Task<> ProductsNotifier::previousPage() {
  if (state().first || state().page <= 0) co_return;
  co_await goToPage(state().page - 1);
}

QCoro::Task<> ProductsNotifier::firstPage() {
  if (state().page == 0) co_return;
  co_await goToPage(0);
}

QCoro::Task<> ProductsNotifier::lastPage() {
  if (state().totalPages <= 0 || state().page + 1 == state().totalPages) co_return;
  co_await goToPage(state().totalPages - 1);
}

// Does not require an idle list, unlike the other reads without force: after a change on the
// server the rows must be read again even if another list request is running. The current search
// stays in force.
QCoro::Task<> ProductsNotifier::_reloadPageAfterMutation(int page) {
  if (isDisposed() || !_hasEstablishment()) co_return;
  const QString id = *state().establishmentId;
  _publish({.isRefreshing = true, .clearError = true, .clearErrorCode = true});
  const QPointer<ProductsNotifier> self(this);
  const ListOutcome outcome = co_await _read(ref_, id, std::max(page, 0), state().search, state().size);
  if (!self || isDisposed() || state().establishmentId != id) co_return;
  _applyOutcome(outcome, {.isRefreshing = false}, kReloadFailed);
}

QCoro::Task<> ProductsNotifier::synchronizeCurrentPage() {
  // The idle check belongs here and not in the shared reload, which creation and deletion must be
  // able to run at any moment.
  if (isDisposed() || !_hasEstablishment() || !_isIdle()) co_return;
  co_await _reloadPageAfterMutation(state().page);
}

void ProductsNotifier::_clearMutationErrors() {
  _publish({.clearMutationError = true, .clearMutationErrorCode = true, .clearFieldErrors = true});
}

void ProductsNotifier::_applyMutationFailure(const std::optional<ApiException>& refusal, ProductsState::Patch patch,
                                             const QString& fixedText) {
  if (refusal) {
    patch.mutationError = refusal->message();
    patch.mutationErrorCode = refusal->code();
    patch.fieldErrors = refusal->fieldErrors();
  } else {
    patch.mutationError = fixedText;
    patch.clearMutationErrorCode = true;
    patch.clearFieldErrors = true;
  }
  _publish(patch);
}

QCoro::Task<std::optional<Product>> ProductsNotifier::createProduct(CreateProductParams params) {
  // Only a second creation is held back; the list flags are not consulted, so a product can be
  // created while a page loads.
  if (isDisposed() || state().isCreating) co_return std::nullopt;
  _clearMutationErrors();
  _publish({.isCreating = true});
  const QPointer<ProductsNotifier> self(this);
  std::optional<Product> created;
  std::optional<ApiException> refusal;
  try {
    const std::shared_ptr<CreateProductUseCase> useCase = ref_.read(createProductUseCaseProvider);
    created = co_await useCase->execute(std::move(params));
  } catch (const ApiException& error) {
    refusal = error;
  } catch (...) {
  }
  // The product exists on the server by now, so the caller receives it even if the notifier is
  // gone.
  if (!self || isDisposed()) co_return created;
  if (!created) {
    _applyMutationFailure(refusal, {.isCreating = false}, kCreateFailed);
    co_return std::nullopt;
  }
  // The creation ends here, before the list is read again. If that read fails, the message goes to
  // the list's error and the creation still counts as a success.
  _publish({.isCreating = false, .clearMutationError = true, .clearMutationErrorCode = true, .clearFieldErrors = true});
  co_await _reloadPageAfterMutation(0);
  // Only a local value is used after the reload, since the notifier may have been destroyed during
  // it.
  co_return created;
}

QCoro::Task<bool> ProductsNotifier::deleteProduct(QString productId) {
  if (isDisposed() || state().isDeleting || !_hasEstablishment()) co_return false;
  _clearMutationErrors();
  _publish({.isDeleting = true});
  const QPointer<ProductsNotifier> self(this);
  bool deleted = false;
  std::optional<ApiException> refusal;
  try {
    const std::shared_ptr<DeleteProductUseCase> useCase = ref_.read(deleteProductUseCaseProvider);
    co_await useCase->execute(std::move(productId));
    // Reached only when the awaited call did not throw, which is the only sign of success.
    deleted = true;
  } catch (const ApiException& error) {
    refusal = error;
  } catch (...) {
  }
  if (!self || isDisposed()) co_return deleted;
  if (!deleted) {
    _applyMutationFailure(refusal, {.isDeleting = false}, kDeleteFailed);
    co_return false;
  }
  // The last row of a later page gone: show the page before it.
  const int page = state().numberOfElements <= 1 && state().page > 0 ? state().page - 1 : state().page;
  _publish({.isDeleting = false, .clearMutationError = true, .clearMutationErrorCode = true, .clearFieldErrors = true});
  // With one row on page 2, page 1 is read next; with one row on page 0, page 0 is read again and
  // may come back empty.
  co_await _reloadPageAfterMutation(page);
  co_return true;
}

QCoro::Task<Product> ProductsNotifier::getProduct(QString productId) {
  const QString id = productId.trimmed();
  if (id.isEmpty()) {
    // The error carries the text as it was given, not the trimmed one.
    throw InvalidArgumentError(QStringLiteral("productId"), productId,
                               QStringLiteral("El identificador del producto es obligatorio."));
  }
  const std::shared_ptr<GetProductUseCase> useCase = ref_.read(getProductUseCaseProvider);
  // Awaited here instead of returning the inner task, so the local reference keeps the use case
  // alive until the answer arrives.
  co_return co_await useCase->execute(id);
}

}  // namespace tallora
