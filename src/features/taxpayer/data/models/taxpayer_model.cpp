/*
 * Reads a complete taxpayer record from JSON in one pass, strict about required keys and their
 * types. The first key that fails ends the read with an exception, so a partly filled record is
 * never returned.
 */
#include "features/taxpayer/data/models/taxpayer_model.h"

#include "core/json/json_reader.h"

namespace tallora {

TaxpayerModel TaxpayerModel::fromJson(const QJsonObject& json) {
  using namespace json;
  const QString m = QStringLiteral("TaxpayerModel");
  TaxpayerModel t;
  t.id = requireString(json, QStringLiteral("id"), m);
  t.ruc = requireString(json, QStringLiteral("ruc"), m);
  t.email = requireString(json, QStringLiteral("email"), m);
  t.environment = requireString(json, QStringLiteral("environment"), m);
  t.typeInssue = requireString(json, QStringLiteral("typeInssue"), m);
  t.socialReason = requireString(json, QStringLiteral("socialReason"), m);
  t.tradeName = requireString(json, QStringLiteral("tradeName"), m);
  t.matrixAddress = requireString(json, QStringLiteral("matrixAddress"), m);
  t.specialTaxpayer = requireString(json, QStringLiteral("specialTaxpayer"), m);
  // This key and "retentionAgent" are read as texts, unlike the boolean "taxpayerType", so a JSON
  // true here is refused.
  t.mandatoryAccounting = requireString(json, QStringLiteral("mandatoryAccounting"), m);
  t.retentionAgent = requireString(json, QStringLiteral("retentionAgent"), m);
  t.taxpayerType = requireBool(json, QStringLiteral("taxpayerType"), m);
  t.regime = requireString(json, QStringLiteral("regime"), m);
  // May be absent. Taxpayer::toString prints only a mask for it, and new diagnostic output must
  // not expose it either.
  t.signaturePass = optionalString(json, QStringLiteral("signaturePass"), m);
  t.hasSignature = requireBool(json, QStringLiteral("hasSignature"), m);
  t.remainingDocs = optionalTextForm(json, QStringLiteral("remainingDocs"));
  t.documentLimit = optionalTruncatedInt(json, QStringLiteral("documentLimit"), m);
  t.planCode = optionalTextForm(json, QStringLiteral("planCode"));
  // Absent becomes false here, whereas an absent "documentLimit" stays unset, so callers can tell
  // a missing limit from a limit of 0.
  t.unlimitedDocuments = optionalBool(json, QStringLiteral("unlimitedDocuments"), m).value_or(false);
  t.configurate = requireBool(json, QStringLiteral("configurate"), m);
  t.hasLogo = requireBool(json, QStringLiteral("hasLogo"), m);
  t.logoUrl = optionalString(json, QStringLiteral("logoUrl"), m);
  return t;
}

}  // namespace tallora
