/*
 * Derives one stock state from another: copyWith copies the current state, lays the values a patch
 * carries over the copy and returns it, leaving the original as it was.
 */
#include "features/inventory/presentation/state/product_inventory_state.h"

namespace tallora {

// An empty optional in the patch already means "leave alone", so it cannot also mean "unset"; that
// is why the figures and both errors have clear flags. `productId` has none and can be replaced
// here but not removed.
ProductInventoryState ProductInventoryState::copyWith(const Patch& patch) const {
  ProductInventoryState next = *this;
  if (patch.productId) next.productId = patch.productId;
  if (patch.clearInventory) {
    next.inventory.reset();
  } else if (patch.inventory) {
    next.inventory = patch.inventory;
  }
  // An empty list still counts as given and drops the loaded movements; the page counters below
  // keep their values unless patched too.
  if (patch.movements) next.movements = *patch.movements;
  if (patch.movementPage) next.movementPage = *patch.movementPage;
  if (patch.movementSize) next.movementSize = *patch.movementSize;
  if (patch.totalMovementElements) next.totalMovementElements = *patch.totalMovementElements;
  if (patch.totalMovementPages) next.totalMovementPages = *patch.totalMovementPages;
  if (patch.hasMoreMovements) next.hasMoreMovements = *patch.hasMoreMovements;
  if (patch.isLoading) next.isLoading = *patch.isLoading;
  if (patch.isRefreshing) next.isRefreshing = *patch.isRefreshing;
  if (patch.isLoadingMoreMovements) next.isLoadingMoreMovements = *patch.isLoadingMoreMovements;
  if (patch.isAddingStock) next.isAddingStock = *patch.isAddingStock;
  if (patch.isRemovingStock) next.isRemovingStock = *patch.isRemovingStock;
  if (patch.isAdjustingStock) next.isAdjustingStock = *patch.isAdjustingStock;
  if (patch.clearError) {
    next.error.reset();
  } else if (patch.error) {
    next.error = patch.error;
  }
  if (patch.clearOperationError) {
    next.operationError.reset();
  } else if (patch.operationError) {
    next.operationError = patch.operationError;
  }
  return next;
}

}  // namespace tallora
