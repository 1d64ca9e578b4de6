#pragma once

#include "features/inventory/domain/repositories/product_inventory_repository.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace tallora {

// Each use case checks its arguments in order and fails with
// InvalidArgumentError on the first that cannot be used; the repository gets
// the trimmed ids and the observation trimmed (none when blank).

class GetProductInventoryUseCase {
 public:
  explicit GetProductInventoryUseCase(std::shared_ptr<ProductInventoryRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<ProductInventory> call(QString productId);

 private:
  std::shared_ptr<ProductInventoryRepository> repository_;
};

class GetProductMovementsUseCase {
 public:
  explicit GetProductMovementsUseCase(std::shared_ptr<ProductInventoryRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<InventoryMovementPage> call(QString productId, int page, int size);

 private:
  std::shared_ptr<ProductInventoryRepository> repository_;
};

// An entry; the reference id is the product's establishment.
class AddProductStockUseCase {
 public:
  explicit AddProductStockUseCase(std::shared_ptr<ProductInventoryRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<InventoryMovement> call(QString productId, InventoryMovementType movementType, double quantity,
                                      QString referenceType, QString referenceId, std::optional<QString> observation);

 private:
  std::shared_ptr<ProductInventoryRepository> repository_;
};

// An exit, under the same rules as an entry.
class RemoveProductStockUseCase {
 public:
  explicit RemoveProductStockUseCase(std::shared_ptr<ProductInventoryRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<InventoryMovement> call(QString productId, InventoryMovementType movementType, double quantity,
                                      QString referenceType, QString referenceId, std::optional<QString> observation);

 private:
  std::shared_ptr<ProductInventoryRepository> repository_;
};

// Sets the stock to a counted value (0 allowed).
class AdjustProductStockUseCase {
 public:
  explicit AdjustProductStockUseCase(std::shared_ptr<ProductInventoryRepository> repository)
      : repository_(std::move(repository)) {}
  QCoro::Task<InventoryMovement> call(QString productId, double newStock, std::optional<QString> observation);

 private:
  std::shared_ptr<ProductInventoryRepository> repository_;
};

}  // namespace tallora
