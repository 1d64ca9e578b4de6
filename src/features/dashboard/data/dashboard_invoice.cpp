/*
 * Turns one invoice of the dashboard reply into a record, reading its values through DashboardJson
 * so that absent ones become defaults.
 */
#include "features/dashboard/data/dashboard_invoice.h"

#include "features/dashboard/data/dashboard_json.h"

namespace tallora {

// The name falls back to "Consumidor final" only when absent or null. An unreadable total becomes
// 0, an unreadable date none.
DashboardInvoice DashboardInvoice::fromJson(const QJsonObject& json) {
  return DashboardInvoice{
      .id = DashboardJson::text(json.value(QStringLiteral("id"))),
      .sequential = DashboardJson::text(json.value(QStringLiteral("sequential"))),
      .customerName = DashboardJson::text(json.value(QStringLiteral("customer_name")), QStringLiteral("Consumidor final")),
      .status = DashboardJson::text(json.value(QStringLiteral("status"))),
      .total = DashboardJson::real(json.value(QStringLiteral("total"))),
      .emissionDate = DashboardJson::dateTime(json.value(QStringLiteral("emission_date"))),
      .accessKey = DashboardJson::text(json.value(QStringLiteral("access_key"))),
  };
}

}  // namespace tallora
