#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tallora {

// One of the latest stock movements.
struct DashboardMovement {
  QString productName;
  QString movementType;
  double quantity = 0;
  std::optional<QDateTime> createdAt;

  static DashboardMovement fromJson(const QJsonObject& json);
};

}  // namespace tallora
