/*
 * Reads one chart point from its JSON object: a missing label becomes an empty text and a missing
 * or odd total becomes 0.
 */
#include "features/dashboard/data/dashboard_sales_point.h"

#include "features/dashboard/data/dashboard_json.h"

namespace tallora {

DashboardSalesPoint DashboardSalesPoint::fromJson(const QJsonObject& json) {
  return DashboardSalesPoint{.label = DashboardJson::text(json.value(QStringLiteral("label"))),
                             .total = DashboardJson::real(json.value(QStringLiteral("total")))};
}

}  // namespace tallora
