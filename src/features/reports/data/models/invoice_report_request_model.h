#pragma once

#include "features/reports/domain/entities/invoice_report_request.h"

#include <QJsonObject>

namespace tallora {

// The body of an invoice report request: "taxpayer", "invoice", "details",
// "customer" and, when given, "logoBase64". Optional customer texts are sent
// only when present; the taxpayer's texts always, empty ones as "".
struct InvoiceReportRequestModel {
  InvoiceReportRequest request;

  static InvoiceReportRequestModel fromEntity(const InvoiceReportRequest& entity) { return {entity}; }
  QJsonObject toJson() const;
};

}  // namespace tallora
