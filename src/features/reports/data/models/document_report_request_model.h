#pragma once

#include "features/reports/domain/entities/document_report_request.h"

#include <QJsonObject>

namespace tallora {

// The body of a document report request: "xml", and "logoBase64" when given.
struct DocumentReportRequestModel {
  DocumentReportRequest request;

  static DocumentReportRequestModel fromEntity(const DocumentReportRequest& entity) { return {entity}; }
  QJsonObject toJson() const;
};

}  // namespace tallora
