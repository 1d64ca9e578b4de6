/*
 * Keeps the state of one opened product through loading, refreshing and updating. An operation
 * publishes its running flag first, waits for the use case, then checks that the notifier still
 * lives and still shows the same product before it publishes the answer. Reads and updates report
 * failures in separate state fields, so a failed update does not replace the error of a read. The
 * update serial adds a check for updates whose product was left and opened again.
 */
#include "features/product/presentation/notifiers/product_detail_notifier.h"

#include "core/network/api_exception.h"
#include "features/product/presentation/providers/product_providers.h"

#include <QPointer>

namespace tallora {
namespace {

// Result of one read: the product on success, the refusal when an ApiException came, and neither
// when something else was thrown.
struct ReadOutcome {
  std::optional<Product> product;
  std::optional<ApiException> refusal;
};

// Stands outside the notifier and works on its own copies of the arguments, so it can finish after
// the notifier is gone. Exceptions end here, and the callers look only at the outcome.
QCoro::Task<ReadOutcome> readProduct(Ref ref, QString productId) {
  ReadOutcome outcome;
  try {
    const std::shared_ptr<GetProductUseCase> useCase = ref.read(getProductUseCaseProvider);
    outcome.product = co_await useCase->execute(std::move(productId));
  } catch (const ApiException& refusal) {
    outcome.refusal = refusal;
  } catch (...) {
  }
  co_return outcome;
}

// The patch of a failed read: the server's message and code, or `fixedText`.
void describeFailure(const ReadOutcome& outcome, ProductDetailState::Patch& patch, const QString& fixedText) {
  if (outcome.refusal) {
    patch.error = outcome.refusal->message();
    patch.errorCode = outcome.refusal->code();
  } else {
    patch.error = fixedText;
    // The old code is cleared as well, or it would stay beside a text it does not belong to.
    patch.clearErrorCode = true;
  }
}

}  // namespace

ProductDetailNotifier::ProductDetailNotifier(Ref ref, QObject* parent)
    : StateNotifier<ProductDetailState>(ProductDetailState{}, parent), ref_(std::move(ref)) {}

QCoro::Task<> ProductDetailNotifier::load(QString productId, bool force) {
  const QString id = productId.trimmed();
  if (id.isEmpty() || isDisposed()) co_return;
  // Before the first load the state has no product id, which also counts as a change.
  const bool changed = state().productId != id;
  // A held product with an error beside it is read again even without force.
  if (!changed && state().product && !force && !state().error) co_return;
  if (!force && (state().isLoading || state().isRefreshing)) co_return;
  ProductDetailState::Patch patch{.productId = id,
                                  .isLoading = true,
                                  .isRefreshing = false,
                                  .clearError = true,
                                  .clearErrorCode = true,
                                  .clearMutationError = true,
                                  .clearMutationErrorCode = true,
                                  .clearFieldErrors = true};
  // A repeated read of the same product keeps the old data on display while it runs.
  patch.clearProduct = changed;
  if (changed) {
    // An update still running belongs to the product left behind: its flag
    // must not keep this product's edit action disabled, and its answer will
    // leave this product's state alone.
    ++updateSerial_;
    patch.isUpdating = false;
  }
  // The new id must be in the state before the wait, because the check after it compares the
  // answer's id with the state's.
  _publish(patch);
  // The notifier may be destroyed during the wait. The guarded pointer then turns null, and it has
  // to be tested before any member is touched.
  const QPointer<ProductDetailNotifier> self(this);
  const ReadOutcome outcome = co_await readProduct(ref_, id);
  if (!self || isDisposed() || state().productId != id) co_return;
  ProductDetailState::Patch result{.isLoading = false, .isRefreshing = false};
  if (outcome.product) {
    result.product = *outcome.product;
    result.clearError = true;
    result.clearErrorCode = true;
  } else {
    // The patch leaves the product alone, so a failed repeated read shows its error beside the
    // data already held.
    describeFailure(outcome, result, QStringLiteral("No fue posible obtener la información del producto."));
  }
  _publish(result);
}

QCoro::Task<> ProductDetailNotifier::refresh() {
  if (isDisposed() || !state().productId || state().productId->trimmed().isEmpty()) co_return;
  if (state().isLoading || state().isRefreshing) co_return;
  // Copied, because the state may move to another product during the wait.
  const QString id = *state().productId;
  _publish({.isRefreshing = true, .clearError = true, .clearErrorCode = true});
  const QPointer<ProductDetailNotifier> self(this);
  const ReadOutcome outcome = co_await readProduct(ref_, id);
  if (!self || isDisposed() || state().productId != id) co_return;
  ProductDetailState::Patch result{.isRefreshing = false};
  if (outcome.product) {
    result.product = *outcome.product;
    result.clearError = true;
    result.clearErrorCode = true;
  } else {
    describeFailure(outcome, result, QStringLiteral("No fue posible actualizar la información del producto."));
  }
  _publish(result);
}

void ProductDetailNotifier::_clearMutationErrors() {
  _publish({.clearMutationError = true, .clearMutationErrorCode = true, .clearFieldErrors = true});
}

void ProductDetailNotifier::clearMutationError() { _clearMutationErrors(); }

QCoro::Task<std::optional<Product>> ProductDetailNotifier::updateProduct(UpdateProductParams params) {
  if (isDisposed() || !state().productId || state().productId->trimmed().isEmpty() || state().isUpdating) {
    co_return std::nullopt;
  }
  const QString id = *state().productId;
  // The id alone cannot tell a product that was left and opened again. Say the first load of A
  // sets the serial to 1 and its update takes 2; loading B makes it 3 and returning to A makes it
  // 4. The late answer still matches A's id, but 2 is not 4, so it is not applied.
  const quint64 serial = ++updateSerial_;
  _publish({.isUpdating = true, .clearMutationError = true, .clearMutationErrorCode = true, .clearFieldErrors = true});
  const QPointer<ProductDetailNotifier> self(this);
  std::optional<Product> updated;
  std::optional<ApiException> refusal;
  try {
    const std::shared_ptr<UpdateProductUseCase> useCase = ref_.read(updateProductUseCaseProvider);
    updated = co_await useCase->execute(std::move(params), id);
  } catch (const ApiException& error) {
    refusal = error;
  } catch (...) {
  }
  // The caller still learns the result of the update, even though there is no longer a state to
  // write it to.
  if (!self || isDisposed()) co_return updated;
  // Another product was opened meanwhile (which cleared this update's flag):
  // its state, and any update of its own, stay as they are.
  if (serial != updateSerial_ || state().productId != id) co_return updated;
  if (updated) {
    _publish({.product = *updated,
              .isUpdating = false,
              .clearMutationError = true,
              .clearMutationErrorCode = true,
              .clearFieldErrors = true});
  } else if (refusal) {
    // Only a refusal by the server can name single fields; the product on display stays as it was
    // before the update.
    _publish({.isUpdating = false,
              .mutationError = refusal->message(),
              .mutationErrorCode = refusal->code(),
              .fieldErrors = refusal->fieldErrors()});
  } else {
    _publish({.isUpdating = false,
              .mutationError = QStringLiteral("No fue posible actualizar el producto."),
              .clearMutationErrorCode = true,
              .clearFieldErrors = true});
  }
  co_return updated;
}

}  // namespace tallora
