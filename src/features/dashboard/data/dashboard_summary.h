#pragma once

#include <QJsonObject>

namespace tallora {

// The day's figures of the dashboard, each read leniently (0 when missing).
struct DashboardSummary {
  double todaySales = 0;
  qint64 todayInvoices = 0;
  qint64 todayCustomers = 0;
  double averageTicket = 0;
  double salesChangePercent = 0;  // today against yesterday, signed
  qint64 totalCustomers = 0;
  qint64 newCustomersMonth = 0;
  qint64 pendingInvoices = 0;  // still in process with the tax authority

  static DashboardSummary fromJson(const QJsonObject& json);
};

}  // namespace tallora
