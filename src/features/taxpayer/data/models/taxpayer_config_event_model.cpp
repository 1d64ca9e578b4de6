/*
 * Reads a live configuration event from JSON, with "ruc" as its one required key. The optional
 * keys keep an absent value apart from false or an empty text.
 */
#include "features/taxpayer/data/models/taxpayer_config_event_model.h"

#include "core/json/json_reader.h"

namespace tallora {

// The using directive finds the namespace even though the parameter is also named json, because
// that lookup considers only namespace names.
TaxpayerConfigEventModel TaxpayerConfigEventModel::fromJson(const QJsonObject& json) {
  using namespace json;
  const QString m = QStringLiteral("TaxpayerConfigEventModel");
  TaxpayerConfigEventModel e;
  e.ruc = requireString(json, QStringLiteral("ruc"), m);
  e.remainingDocs = optionalTextForm(json, QStringLiteral("remainingDocs"));
  e.hasSignature = optionalBool(json, QStringLiteral("hasSignature"), m);
  e.configurate = optionalBool(json, QStringLiteral("configurate"), m);
  e.hasLogo = optionalBool(json, QStringLiteral("hasLogo"), m);
  e.logoUrl = optionalString(json, QStringLiteral("logoUrl"), m);
  e.environment = optionalString(json, QStringLiteral("environment"), m);
  e.eventType = optionalString(json, QStringLiteral("eventType"), m);
  return e;
}

}  // namespace tallora
