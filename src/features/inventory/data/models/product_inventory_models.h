#pragma once

#include "features/inventory/domain/entities/product_inventory.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tallora {

// Readers of the inventory replies. Numbers are read tolerantly (missing or
// unreadable is 0, "2,5" is 2.5); required texts and dates fail with
// FormatException naming the key.
namespace InventoryJson {
double number(const QJsonValue& value);
// A number within the int range truncated, or a text of decimal digits; 0 otherwise.
int integer(const QJsonValue& value);
QString requiredText(const QJsonObject& json, const QString& key);
std::optional<QString> optionalText(const QJsonValue& value);
QDateTime requiredDateTime(const QJsonObject& json, const QString& key);
}  // namespace InventoryJson

struct ProductInventoryModel {
  QString productId;
  double stockActual = 0;
  double stockDamaged = 0;
  double stockAlert = 0;

  static ProductInventoryModel fromJson(const QJsonObject& json);
  ProductInventory toEntity() const { return ProductInventory{stockActual, stockDamaged, stockAlert}; }
};

struct InventoryMovementModel {
  QString id;
  QString productId;
  QString productName;
  InventoryMovementType movementType = InventoryMovementType::purchase;
  double quantity = 0;
  double previousStock = 0;
  double newStock = 0;
  std::optional<QString> referenceType;
  std::optional<QString> referenceId;
  std::optional<QString> observation;
  QDateTime createdAt;
  std::optional<QString> createdBy;

  static InventoryMovementModel fromJson(const QJsonObject& json);
  InventoryMovement toEntity() const;
};

struct InventoryMovementPageModel {
  QList<InventoryMovementModel> content;
  int number = 0;
  int size = 0;
  int totalElements = 0;
  int totalPages = 0;
  bool first = true;
  bool last = true;

  static InventoryMovementPageModel fromJson(const QJsonObject& json);
  InventoryMovementPage toEntity() const;
};

// The body of an entry; an exit has the same form.
struct AddStockRequest {
  QString productId;
  InventoryMovementType movementType = InventoryMovementType::purchase;
  double quantity = 0;
  QString referenceType;
  QString referenceId;
  std::optional<QString> observation;

  // "observation" only when it is not blank, trimmed.
  QJsonObject toJson() const;
};

struct RemoveStockRequest : AddStockRequest {};

struct AdjustStockRequest {
  QString productId;
  double newStock = 0;
  std::optional<QString> observation;

  QJsonObject toJson() const;
};

}  // namespace tallora
