#pragma once

#include <QJsonObject>
#include <QString>

namespace tallora {

// The sales of one period of the chart.
struct DashboardSalesPoint {
  QString label;
  double total = 0;

  static DashboardSalesPoint fromJson(const QJsonObject& json);
};

}  // namespace tallora
