/*
 * Runs the reads and stock operations of the shown product and turns their outcomes into state
 * patches. load and refresh raise their own flag and share _readAndShow, loadMoreMovements appends
 * to what is held, and the three operations go through runOperation, which reads the figures again
 * after a success. The common path is to check the state, raise a flag, await, and then look again
 * at whether the notifier lives and which product is shown. The productId in the state is what
 * late replies are compared with.
 */
#include "features/inventory/presentation/notifiers/product_inventory_notifier.h"

#include "core/async/settle.h"
#include "core/network/user_message.h"

#include <QPointer>

namespace tallora {

ProductInventoryNotifier::ProductInventoryNotifier(UseCases useCases, QObject* parent)
    : StateNotifier<ProductInventoryState>(ProductInventoryState{}, parent), useCases_(std::move(useCases)) {}

QString ProductInventoryNotifier::_errorMessage(std::exception_ptr error) {
  return userMessageOr(error, QStringLiteral("Ocurrió un error inesperado."));
}

// Static, with the use cases taken by value: the copied pointers live in the coroutine's frame, so
// both reads can finish after the notifier is gone. The reads run one after the other, and a
// failure in either leaves the caller with no snapshot instead of half of one.
QCoro::Task<ProductInventoryNotifier::Snapshot> ProductInventoryNotifier::readSnapshot(UseCases useCases,
                                                                                       QString productId, int size) {
  Snapshot snapshot;
  snapshot.inventory = co_await useCases.getInventory->call(productId);
  snapshot.page = co_await useCases.getMovements->call(productId, 0, size);
  co_return snapshot;
}

ProductInventoryState::Patch ProductInventoryNotifier::pagePatch(const InventoryMovementPage& page) const {
  ProductInventoryState::Patch patch;
  patch.movementPage = page.number;
  // This size is also what the next requests ask for, so a reported 0 must not replace it: with 20
  // held and 0 reported, 20 stays, and the use case would refuse 0.
  patch.movementSize = page.size >= 1 ? page.size : state().movementSize;
  patch.totalMovementElements = page.totalElements;
  patch.totalMovementPages = page.totalPages;
  patch.hasMoreMovements = !page.last;
  return patch;
}

QCoro::Task<> ProductInventoryNotifier::load(QString productId) {
  const QString id = productId.trimmed();
  if (id.isEmpty() || isDisposed()) co_return;
  const ProductInventoryState& current = state();
  const bool sameProduct = current.productId == id;
  // A running read blocks a second load of the same product, but not the load of a different one.
  if (sameProduct && (current.isLoading || current.isRefreshing || current.isLoadingMoreMovements)) co_return;
  ProductInventoryState::Patch start{.productId = id, .isLoading = true, .clearError = true, .clearOperationError = true};
  if (!sameProduct) {
    // The previous product's figures and movements never stand under this one.
    start.clearInventory = true;
    start.movements = QList<InventoryMovement>();
    start.movementPage = 0;
    start.totalMovementElements = 0;
    start.totalMovementPages = 0;
    start.hasMoreMovements = false;
    // Replies still on their way for the previous product return early at the productId check
    // without lowering their flags, so the flags are lowered here.
    start.isRefreshing = false;
    start.isLoadingMoreMovements = false;
  }
  publish(start);
  co_await _readAndShow(id, false);
}

QCoro::Task<> ProductInventoryNotifier::refresh() {
  // A running load does not hold this back; the two have separate flags.
  if (isDisposed() || !state().productId || state().productId->trimmed().isEmpty() || state().isRefreshing) co_return;
  const QString id = *state().productId;
  publish({.isRefreshing = true, .clearError = true});
  co_await _readAndShow(id, true);
}

QCoro::Task<> ProductInventoryNotifier::_readAndShow(QString productId, bool refreshing) {
  const QString id = productId;
  const int size = state().movementSize;
  // Becomes null if the notifier is destroyed during the await. It has to be tested before
  // isDisposed() or state(), which would otherwise run on a dead object.
  const QPointer<ProductInventoryNotifier> self(this);
  std::optional<Snapshot> snapshot;
  const std::exception_ptr failure = co_await settle(readSnapshot(useCases_, id, size), snapshot);
  if (!self || isDisposed() || state().productId != id) co_return;
  ProductInventoryState::Patch done;
  // An empty snapshot means the read failed. The patch then carries the message and the lowered
  // flag but no figures or movements.
  if (snapshot) {
    done = pagePatch(snapshot->page);
    done.inventory = snapshot->inventory;
    done.movements = snapshot->page.content;
    done.clearError = true;
  } else {
    done.error = _errorMessage(failure);
  }
  // Lowers the flag its own caller raised and leaves the other one alone.
  if (refreshing) {
    done.isRefreshing = false;
  } else {
    done.isLoading = false;
  }
  publish(done);
}

QCoro::Task<> ProductInventoryNotifier::loadMoreMovements() {
  const ProductInventoryState& current = state();
  if (isDisposed() || !current.productId || current.productId->trimmed().isEmpty()) co_return;
  if (current.isLoading || current.isRefreshing || current.isLoadingMoreMovements || !current.hasMoreMovements) co_return;
  // The product, page and size are copied before the publish and the await, so the request and the
  // later comparison use the same values.
  const QString id = *current.productId;
  // With page 0 held, this asks for page 1. The held number moves on through pagePatch after a
  // success, so a failed page is asked for again by the next call.
  const int page = current.movementPage + 1;
  const int size = current.movementSize;
  publish({.isLoadingMoreMovements = true, .clearError = true});
  const QPointer<ProductInventoryNotifier> self(this);
  std::optional<InventoryMovementPage> next;
  // The local pointer keeps the use case alive while its coroutine runs, even if the notifier and
  // its useCases_ are destroyed meanwhile.
  const std::shared_ptr<GetProductMovementsUseCase> useCase = useCases_.getMovements;
  const std::exception_ptr failure = co_await settle(useCase->call(id, page, size), next);
  if (!self || isDisposed() || state().productId != id) co_return;
  if (!next) {
    publish({.isLoadingMoreMovements = false, .error = _errorMessage(failure)});
    co_return;
  }
  ProductInventoryState::Patch done = pagePatch(*next);
  // Appends to the list as it stands when the reply arrives: 20 held and 20 received make 40.
  done.movements = state().movements + next->content;
  done.isLoadingMoreMovements = false;
  done.clearError = true;
  publish(done);
}

QCoro::Task<std::optional<InventoryMovement>> ProductInventoryNotifier::addStock(
    QString productId, InventoryMovementType movementType, double quantity, QString referenceType, QString referenceId,
    std::optional<QString> observation) {
  // This check has to precede the call below, because a QCoro task starts running as soon as it is
  // called. Quantity and references are left to the use case: a quantity of 0 comes back as a
  // failure and ends up in operationError.
  if (isDisposed() || productId.trimmed().isEmpty() || state().isOperating()) co_return std::nullopt;
  const std::shared_ptr<AddProductStockUseCase> useCase = useCases_.addStock;
  // The productId is copied, not moved, because it is needed again for runOperation.
  auto call = useCase->call(productId, movementType, quantity, std::move(referenceType), std::move(referenceId),
                            std::move(observation));
  co_return co_await runOperation(Operation::add, productId.trimmed(), std::move(call));
}

QCoro::Task<std::optional<InventoryMovement>> ProductInventoryNotifier::removeStock(
    QString productId, InventoryMovementType movementType, double quantity, QString referenceType, QString referenceId,
    std::optional<QString> observation) {
  if (isDisposed() || productId.trimmed().isEmpty() || state().isOperating()) co_return std::nullopt;
  const std::shared_ptr<RemoveProductStockUseCase> useCase = useCases_.removeStock;
  auto call = useCase->call(productId, movementType, quantity, std::move(referenceType), std::move(referenceId),
                            std::move(observation));
  co_return co_await runOperation(Operation::remove, productId.trimmed(), std::move(call));
}

QCoro::Task<std::optional<InventoryMovement>> ProductInventoryNotifier::adjustStock(QString productId, double newStock,
                                                                                   std::optional<QString> observation) {
  // Refusal answers none without touching the state, so no message appears for it.
  if (isDisposed() || productId.trimmed().isEmpty() || state().isOperating()) co_return std::nullopt;
  const std::shared_ptr<AdjustProductStockUseCase> useCase = useCases_.adjustStock;
  auto call = useCase->call(productId, newStock, std::move(observation));
  co_return co_await runOperation(Operation::adjust, productId.trimmed(), std::move(call));
}

// Carries an operation that has already been started to its end: raise the flag, await, lower the
// flag, then either reload or report. The productId is expected trimmed, since it is compared with
// the one in the state.
QCoro::Task<std::optional<InventoryMovement>> ProductInventoryNotifier::runOperation(Operation operation,
                                                                                    QString productId,
                                                                                    QCoro::Task<InventoryMovement> call) {
  // Builds a patch that sets the flag of this operation and leaves the other two unset.
  const auto flag = [operation](bool on) {
    ProductInventoryState::Patch patch;
    if (operation == Operation::add) patch.isAddingStock = on;
    if (operation == Operation::remove) patch.isRemovingStock = on;
    if (operation == Operation::adjust) patch.isAdjustingStock = on;
    return patch;
  };
  ProductInventoryState::Patch start = flag(true);
  start.clearOperationError = true;
  publish(start);
  const QPointer<ProductInventoryNotifier> self(this);
  std::optional<InventoryMovement> created;
  const std::exception_ptr failure = co_await settle(std::move(call), created);
  // The movement is still answered when the notifier is gone, because it was made even though no
  // state can show it.
  if (!self || isDisposed()) co_return created;
  // The flag is this operation's whatever product is shown now; the message
  // belongs only to the product it was for.
  const bool stillShown = state().productId == productId;
  ProductInventoryState::Patch end = flag(false);
  if (created) {
    if (stillShown) end.clearOperationError = true;
    // The flag goes down before the reload, so the reading that follows does not count as part of
    // the operation.
    publish(end);
    // After this await only the local result is used, so the notifier may be destroyed during the
    // reload.
    co_await _reloadAfterMutation(productId);
    co_return created;
  }
  if (stillShown) end.operationError = _errorMessage(failure);
  publish(end);
  co_return std::nullopt;
}

QCoro::Task<> ProductInventoryNotifier::_reloadAfterMutation(QString productId) {
  if (isDisposed() || productId.isEmpty() || state().productId != productId) co_return;
  const int size = state().movementSize;
  const QPointer<ProductInventoryNotifier> self(this);
  std::optional<Snapshot> snapshot;
  try {
    // A failed read leaves the snapshot empty and the old figures standing, with nothing written
    // to error; the operation still answers its movement.
    snapshot = co_await readSnapshot(useCases_, productId, size);
  } catch (...) {
  }
  if (!self || isDisposed() || !snapshot || state().productId != productId) co_return;
  ProductInventoryState::Patch done = pagePatch(snapshot->page);
  done.inventory = snapshot->inventory;
  // Replaces the whole list with the first page: after three pages of 20, the 60 rows shrink to
  // the newly read 20, and loadMoreMovements continues from there.
  done.movements = snapshot->page.content;
  done.clearError = true;
  publish(done);
}

void ProductInventoryNotifier::clearOperationError() {
  // Without a message to clear, no new state is published.
  if (isDisposed() || !state().hasOperationError()) return;
  publish({.clearOperationError = true});
}

}  // namespace tallora
