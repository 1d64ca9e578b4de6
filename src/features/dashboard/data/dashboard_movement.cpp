/*
 * Reads one item of the movements reply through the lenient readers, so an item with missing or
 * odd fields still gives a movement, called "Producto" when its product name is missing or null.
 */
#include "features/dashboard/data/dashboard_movement.h"

#include "features/dashboard/data/dashboard_json.h"

namespace tallora {

DashboardMovement DashboardMovement::fromJson(const QJsonObject& json) {
  return DashboardMovement{
      .productName = DashboardJson::text(json.value(QStringLiteral("productName")), QStringLiteral("Producto")),
      .movementType = DashboardJson::text(json.value(QStringLiteral("movementType"))),
      .quantity = DashboardJson::real(json.value(QStringLiteral("quantity"))),
      .createdAt = DashboardJson::dateTime(json.value(QStringLiteral("createdAt"))),
  };
}

}  // namespace tallora
