#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tallora {

// One of the latest invoices; the server writes its keys in snake case.
struct DashboardInvoice {
  QString id;
  QString sequential;
  QString customerName;
  QString status;
  double total = 0;
  std::optional<QDateTime> emissionDate;
  QString accessKey;  // carries the establishment and point codes of the number

  static DashboardInvoice fromJson(const QJsonObject& json);
};

}  // namespace tallora
