/*
 * Bridges the domain's inventory operations to the remote datasource. Each method packs its
 * arguments, awaits the datasource and converts the returned model with toEntity(), so callers
 * receive domain types instead of JSON models. It keeps no results between calls and catches
 * nothing, so argument, format and server errors reach the caller unchanged.
 */
#include "features/inventory/data/repositories/product_inventory_repository_impl.h"

namespace tallora {

// The entity has the three stock figures only; the productId in the reply is dropped.
QCoro::Task<ProductInventory> ProductInventoryRepositoryImpl::getInventory(QString productId) {
  const ProductInventoryModel model = co_await datasource_->getInventory(std::move(productId));
  co_return model.toEntity();
}

// Range checks on page and size are left to the datasource, which makes them before sending.
QCoro::Task<InventoryMovementPage> ProductInventoryRepositoryImpl::getMovements(QString productId, int page, int size) {
  const InventoryMovementPageModel model = co_await datasource_->getMovements(std::move(productId), page, size);
  co_return model.toEntity();
}

QCoro::Task<InventoryMovement> ProductInventoryRepositoryImpl::addStock(QString productId,
                                                                        InventoryMovementType movementType,
                                                                        double quantity, QString referenceType,
                                                                        QString referenceId,
                                                                        std::optional<QString> observation) {
  // Filled by position: referenceType and referenceId are both QString, so swapping them would
  // still compile.
  AddStockRequest request{std::move(productId), movementType, quantity, std::move(referenceType),
                          std::move(referenceId), std::move(observation)};
  const InventoryMovementModel model = co_await datasource_->addStock(std::move(request));
  co_return model.toEntity();
}

QCoro::Task<InventoryMovement> ProductInventoryRepositoryImpl::removeStock(QString productId,
                                                                           InventoryMovementType movementType,
                                                                           double quantity, QString referenceType,
                                                                           QString referenceId,
                                                                           std::optional<QString> observation) {
  // Filled by name, so this does not depend on the order of the fields inherited from
  // AddStockRequest.
  RemoveStockRequest request;
  request.productId = std::move(productId);
  request.movementType = movementType;
  request.quantity = quantity;
  request.referenceType = std::move(referenceType);
  request.referenceId = std::move(referenceId);
  request.observation = std::move(observation);
  const InventoryMovementModel model = co_await datasource_->removeStock(std::move(request));
  co_return model.toEntity();
}

QCoro::Task<InventoryMovement> ProductInventoryRepositoryImpl::adjustStock(QString productId, double newStock,
                                                                           std::optional<QString> observation) {
  // newStock replaces the current figure; it is not added to it.
  AdjustStockRequest request{std::move(productId), newStock, std::move(observation)};
  const InventoryMovementModel model = co_await datasource_->adjustStock(std::move(request));
  co_return model.toEntity();
}

}  // namespace tallora
