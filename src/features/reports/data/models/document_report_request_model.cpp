/*
 * Builds the JSON body key by key; a logo that is present but empty is still sent.
 */
#include "features/reports/data/models/document_report_request_model.h"

namespace tallora {

QJsonObject DocumentReportRequestModel::toJson() const {
  QJsonObject json{{QStringLiteral("xml"), request.xml}};
  if (request.logoBase64) json.insert(QStringLiteral("logoBase64"), *request.logoBase64);
  return json;
}

}  // namespace tallora
