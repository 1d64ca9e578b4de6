/*
 * Adapts the remote datasource to the repository interface, so code that holds a
 * ProductInventoryRepository reaches the inventory endpoints without naming the datasource. The
 * datasource pointer given at construction is the one piece of state, and the methods share it.
 */
#pragma once

#include "features/inventory/data/datasources/product_inventory_remote_datasource.h"
#include "features/inventory/domain/repositories/product_inventory_repository.h"

#include <memory>

namespace tallora {

// The inventory endpoints as entities; no rule of its own.
class ProductInventoryRepositoryImpl final : public ProductInventoryRepository {
 public:
  // Marked explicit so that a datasource pointer does not turn into a repository by implicit
  // conversion.
  explicit ProductInventoryRepositoryImpl(std::shared_ptr<ProductInventoryRemoteDatasource> datasource)
      : datasource_(std::move(datasource)) {}

  QCoro::Task<ProductInventory> getInventory(QString productId) override;
  QCoro::Task<InventoryMovementPage> getMovements(QString productId, int page, int size) override;
  QCoro::Task<InventoryMovement> addStock(QString productId, InventoryMovementType movementType, double quantity,
                                          QString referenceType, QString referenceId,
                                          std::optional<QString> observation) override;
  QCoro::Task<InventoryMovement> removeStock(QString productId, InventoryMovementType movementType, double quantity,
                                             QString referenceType, QString referenceId,
                                             std::optional<QString> observation) override;
  QCoro::Task<InventoryMovement> adjustStock(QString productId, double newStock,
                                             std::optional<QString> observation) override;

 private:
  // Shared ownership: the datasource lives at least as long as this repository, even when whoever
  // created it has let go of its own pointer.
  std::shared_ptr<ProductInventoryRemoteDatasource> datasource_;
};

}  // namespace tallora
