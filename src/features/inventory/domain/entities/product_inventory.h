#pragma once

#include "features/inventory/domain/entities/inventory_movement_type.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// The stock figures of one product. An alert level of 0 or less means the
// product has none.
struct ProductInventory {
  double stockActual = 0;
  double stockDamaged = 0;
  double stockAlert = 0;
};

// One stock movement of a product. Two movements are equal when their ids are.
struct InventoryMovement {
  QString id;
  InventoryMovementType movementType = InventoryMovementType::purchase;
  double quantity = 0;
  double previousStock = 0;
  double newStock = 0;
  std::optional<QString> referenceType;
  std::optional<QString> referenceId;
  std::optional<QString> observation;
  QDateTime createdAt;
  std::optional<QString> createdBy;

  bool operator==(const InventoryMovement& other) const { return id == other.id; }
};

// One page of a product's movements, in the server's order.
struct InventoryMovementPage {
  QList<InventoryMovement> content;
  int number = 0;
  int size = 0;
  int totalElements = 0;
  int totalPages = 0;
  bool last = true;
};

}  // namespace tallora
