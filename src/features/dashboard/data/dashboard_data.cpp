#include "features/dashboard/data/dashboard_data.h"

#include "features/dashboard/data/dashboard_json.h"

namespace tallora {
namespace {

// Every item passes through the object reader: one that is not an object
// yields a record of defaults.
template <class Record>
QList<Record> recordsOf(const QJsonArray& items) {
  QList<Record> records;
  records.reserve(items.size());
  for (const QJsonValue& item : items) records.append(Record::fromJson(DashboardJson::map(item)));
  return records;
}

}  // namespace

DashboardData DashboardData::fromJson(const QJsonObject& dashboard, const QJsonArray& movementItems) {
  return DashboardData{
      .summary = DashboardSummary::fromJson(DashboardJson::map(dashboard.value(QStringLiteral("summary")))),
      .sales = recordsOf<DashboardSalesPoint>(DashboardJson::list(dashboard.value(QStringLiteral("sales")))),
      .recentInvoices =
          recordsOf<DashboardInvoice>(DashboardJson::list(dashboard.value(QStringLiteral("recentInvoices")))),
      .movements = recordsOf<DashboardMovement>(movementItems),
  };
}

}  // namespace tallora
