/*
 * Stands between the notifier and the repository, so that unusable arguments stop before a request
 * is made. The calls run their checks first and then hand the cleaned values on, with entries and
 * exits sharing checkStockArguments. Since the calls are coroutines, an InvalidArgumentError
 * reaches the caller when the task is awaited. Failures of the repository pass through unchanged.
 */
#include "features/inventory/domain/usecases/product_inventory_use_cases.h"

#include "core/errors/invalid_argument_error.h"

namespace tallora {
namespace {

// Returns the trimmed id, while the error carries the value as it was given.
QString requiredProduct(const QString& productId) {
  const QString id = productId.trimmed();
  if (id.isEmpty()) throw InvalidArgumentError(QStringLiteral("productId"), productId, QStringLiteral("El producto es obligatorio."));
  return id;
}

// Blank and absent text become the same thing: "   " gives none, and " roto " gives "roto".
std::optional<QString> normalizedObservation(const std::optional<QString>& observation) {
  if (!observation || observation->trimmed().isEmpty()) return std::nullopt;
  return observation->trimmed();
}

struct StockArguments {
  QString productId;
  QString referenceType;
  QString referenceId;
};

// The order of the checks decides which error is seen: product, reference id, reference type, then
// quantity. With both references blank, the one reported is referenceId.
StockArguments checkStockArguments(const QString& productId, double quantity, const QString& referenceType,
                                   const QString& referenceId) {
  StockArguments checked{requiredProduct(productId), referenceType.trimmed(), referenceId.trimmed()};
  if (checked.referenceId.isEmpty()) {
    throw InvalidArgumentError(QStringLiteral("referenceId"), referenceId, QStringLiteral("El establecimiento es obligatorio."));
  }
  if (checked.referenceType.isEmpty()) {
    throw InvalidArgumentError(QStringLiteral("referenceType"), referenceType,
                               QStringLiteral("El tipo de referencia es obligatorio."));
  }
  // Written as a negation so that NaN is refused too: NaN > 0 is false, whereas a test for
  // quantity <= 0 would let it through.
  if (!(quantity > 0)) {
    throw InvalidArgumentError(QStringLiteral("quantity"), quantity, QStringLiteral("La cantidad debe ser mayor que cero."));
  }
  return checked;
}

}  // namespace

QCoro::Task<ProductInventory> GetProductInventoryUseCase::call(QString productId) {
  const QString id = requiredProduct(productId);
  co_return co_await repository_->getInventory(id);
}

QCoro::Task<InventoryMovementPage> GetProductMovementsUseCase::call(QString productId, int page, int size) {
  const QString id = requiredProduct(productId);
  // Pages count from zero, so page 0 is the first and is accepted.
  if (page < 0) throw InvalidArgumentError(QStringLiteral("page"), page, QStringLiteral("La página no puede ser negativa."));
  if (size <= 0) {
    throw InvalidArgumentError(QStringLiteral("size"), size, QStringLiteral("El tamaño de página debe ser mayor que cero."));
  }
  co_return co_await repository_->getMovements(id, page, size);
}

QCoro::Task<InventoryMovement> AddProductStockUseCase::call(QString productId, InventoryMovementType movementType,
                                                            double quantity, QString referenceType, QString referenceId,
                                                            std::optional<QString> observation) {
  // Throws before the repository is touched, so a refused entry leaves no movement behind.
  const StockArguments checked = checkStockArguments(productId, quantity, referenceType, referenceId);
  co_return co_await repository_->addStock(checked.productId, movementType, quantity, checked.referenceType,
                                           checked.referenceId, normalizedObservation(observation));
}

QCoro::Task<InventoryMovement> RemoveProductStockUseCase::call(QString productId, InventoryMovementType movementType,
                                                               double quantity, QString referenceType,
                                                               QString referenceId, std::optional<QString> observation) {
  const StockArguments checked = checkStockArguments(productId, quantity, referenceType, referenceId);
  co_return co_await repository_->removeStock(checked.productId, movementType, quantity, checked.referenceType,
                                              checked.referenceId, normalizedObservation(observation));
}

QCoro::Task<InventoryMovement> AdjustProductStockUseCase::call(QString productId, double newStock,
                                                               std::optional<QString> observation) {
  const QString id = requiredProduct(productId);
  // Zero passes, for a product that has run out; NaN fails because its comparison with 0 is false.
  if (!(newStock >= 0)) {
    throw InvalidArgumentError(QStringLiteral("newStock"), newStock, QStringLiteral("El stock no puede ser negativo."));
  }
  co_return co_await repository_->adjustStock(id, newStock, normalizedObservation(observation));
}

}  // namespace tallora
