#pragma once

#include "features/dashboard/data/dashboard_invoice.h"
#include "features/dashboard/data/dashboard_movement.h"
#include "features/dashboard/data/dashboard_sales_point.h"
#include "features/dashboard/data/dashboard_summary.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

namespace tallora {

// Everything the dashboard and the notifications feed show, from one load:
// the billing service's dashboard object and the inventory's latest
// movements. Lists keep the server's order.
struct DashboardData {
  DashboardSummary summary;
  QList<DashboardSalesPoint> sales;
  QList<DashboardInvoice> recentInvoices;
  QList<DashboardMovement> movements;

  // `dashboard` is the unwrapped dashboard object, `movementItems` the raw
  // items of the movements reply's "content".
  static DashboardData fromJson(const QJsonObject& dashboard, const QJsonArray& movementItems);
};

}  // namespace tallora
