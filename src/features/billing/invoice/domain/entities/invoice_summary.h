#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// One row of the invoice list, also kept current by live events.
struct InvoiceSummary {
  QString id;
  QString accessKey;
  QString sequential;
  QString ptoEmissionId;
  QString customerId;
  std::optional<QString> customerName;
  std::optional<QString> customerIdentification;
  std::optional<QString> customerEmail;
  QString status;
  QDateTime emissionDate;
  double totalValue = 0;

  static InvoiceSummary fromJson(const QJsonObject& json);
  // The row after a live event: id, access key, identification and e-mail stay.
  InvoiceSummary mergeEvent(const QJsonObject& event) const;
};

struct InvoicePageResult {
  QList<InvoiceSummary> items;
  int page = 0;
  int totalPages = 0;
  int totalElements = 0;
};

// One answer of the tax authority about an invoice.
struct SriResponseHistoryItem {
  QString id;
  QString sriStatus;
  QString typeResponse;
  QString message;
  QDateTime createdAt;

  static SriResponseHistoryItem fromJson(const QJsonObject& json);
};

}  // namespace tallora
