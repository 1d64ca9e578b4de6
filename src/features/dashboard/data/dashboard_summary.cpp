/*
 * Builds the day's figures from the reply's summary object, reading amounts and percentages as
 * real numbers and counts as integers. A bad field becomes 0 without touching the others.
 */
#include "features/dashboard/data/dashboard_summary.h"

#include "features/dashboard/data/dashboard_json.h"

namespace tallora {

DashboardSummary DashboardSummary::fromJson(const QJsonObject& json) {
  const auto number = [&json](const char* key) { return DashboardJson::real(json.value(QLatin1String(key))); };
  // A count sent as 7.0 gives 7, but 7.5 has a fraction and gives 0 instead of being rounded.
  const auto count = [&json](const char* key) { return DashboardJson::integer(json.value(QLatin1String(key))); };
  return DashboardSummary{
      .todaySales = number("todaySales"),
      .todayInvoices = count("todayInvoices"),
      .todayCustomers = count("todayCustomers"),
      .averageTicket = number("averageTicket"),
      .salesChangePercent = number("salesChangePercent"),
      .totalCustomers = count("totalCustomers"),
      .newCustomersMonth = count("newCustomersMonth"),
      .pendingInvoices = count("pendingInvoices"),
  };
}

}  // namespace tallora
