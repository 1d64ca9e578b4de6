/*
 * Separates the inventory use cases from the way the data is fetched: they hold this abstract
 * class through a shared pointer and await its tasks.
 */
#pragma once

#include "features/inventory/domain/entities/product_inventory.h"

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tallora {

// A product's stock figures, its movements and the three stock operations.
class ProductInventoryRepository {
 public:
  // Virtual so that deleting an implementation through a pointer to this class runs its own
  // destructor.
  virtual ~ProductInventoryRepository() = default;

  virtual QCoro::Task<ProductInventory> getInventory(QString productId) = 0;
  virtual QCoro::Task<InventoryMovementPage> getMovements(QString productId, int page, int size) = 0;
  virtual QCoro::Task<InventoryMovement> addStock(QString productId, InventoryMovementType movementType,
                                                  double quantity, QString referenceType, QString referenceId,
                                                  std::optional<QString> observation) = 0;
  // The direction lies in the method, not in the number: the use cases pass a quantity above zero
  // here just as they do for addStock.
  virtual QCoro::Task<InventoryMovement> removeStock(QString productId, InventoryMovementType movementType,
                                                     double quantity, QString referenceType, QString referenceId,
                                                     std::optional<QString> observation) = 0;
  // Takes the resulting stock level, not a difference, so 0 is a meaningful value.
  virtual QCoro::Task<InventoryMovement> adjustStock(QString productId, double newStock,
                                                     std::optional<QString> observation) = 0;
};

}  // namespace tallora
