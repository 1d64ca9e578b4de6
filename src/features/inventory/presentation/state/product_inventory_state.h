#pragma once

#include "features/inventory/domain/entities/product_inventory.h"

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// The stock figures and the loaded movements of one product (`productId`),
// with the progress of its reads and of the one stock operation that may run.
struct ProductInventoryState {
  std::optional<QString> productId;
  std::optional<ProductInventory> inventory;
  QList<InventoryMovement> movements;
  int movementPage = 0;
  int movementSize = 10;
  int totalMovementElements = 0;
  int totalMovementPages = 0;
  bool hasMoreMovements = false;
  bool isLoading = false;
  bool isRefreshing = false;
  bool isLoadingMoreMovements = false;
  bool isAddingStock = false;
  bool isRemovingStock = false;
  bool isAdjustingStock = false;
  std::optional<QString> error;
  std::optional<QString> operationError;

  struct Patch {
    std::optional<QString> productId;
    std::optional<ProductInventory> inventory;
    std::optional<QList<InventoryMovement>> movements;
    std::optional<int> movementPage;
    std::optional<int> movementSize;
    std::optional<int> totalMovementElements;
    std::optional<int> totalMovementPages;
    std::optional<bool> hasMoreMovements;
    std::optional<bool> isLoading;
    std::optional<bool> isRefreshing;
    std::optional<bool> isLoadingMoreMovements;
    std::optional<bool> isAddingStock;
    std::optional<bool> isRemovingStock;
    std::optional<bool> isAdjustingStock;
    std::optional<QString> error;
    std::optional<QString> operationError;
    bool clearError = false;
    bool clearOperationError = false;
    // Forgets the figures (another product's stock is never kept under this one).
    bool clearInventory = false;
  };
  // Fields not given keep their values; a clear flag wins over a value.
  ProductInventoryState copyWith(const Patch& patch) const;

  bool isOperating() const { return isAddingStock || isRemovingStock || isAdjustingStock; }
  bool isBusy() const { return isLoading || isRefreshing || isLoadingMoreMovements || isOperating(); }
  bool hasError() const { return error && !error->trimmed().isEmpty(); }
  bool hasOperationError() const { return operationError && !operationError->trimmed().isEmpty(); }
  bool hasMovements() const { return !movements.isEmpty(); }
  // Whether the state is about `id` (trimmed).
  bool holdsProduct(const QString& id) const { return productId && *productId == id.trimmed(); }
};

}  // namespace tallora
