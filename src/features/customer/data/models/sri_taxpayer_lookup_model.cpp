/*
 * Reads a taxpayer lookup reply into a domain object, checking each value as it goes. The helpers
 * split the rules: required texts throw when blank, optional ones become none, and lists may be
 * missing. The taxpayer object is checked first, then establishments, legal representatives and
 * finally the taxpayer's own texts. The first broken rule ends the read with an exception, so a
 * caller gets a whole lookup or none.
 */
#include "features/customer/data/models/sri_taxpayer_lookup_model.h"

#include "core/errors/app_errors.h"

#include <QJsonArray>

namespace tallora {
namespace {

const QString kSriTaxpayerLookupModel = QStringLiteral("SriTaxpayerLookupModel: ");

QString quotedKey(const QString& key) { return QLatin1Char('"') + key + QLatin1Char('"'); }

QString requiredLookupText(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (!value.isString() || value.toString().trimmed().isEmpty()) {
    throw FormatException(kSriTaxpayerLookupModel + quotedKey(key) + QStringLiteral(" es obligatorio."));
  }
  return value.toString();
}

// Blank text counts as absent, while a value that is neither text nor null is an error.
std::optional<QString> optionalLookupText(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isString()) throw FormatException(kSriTaxpayerLookupModel + QStringLiteral("se esperaba un String nullable."));
  if (value.toString().trimmed().isEmpty()) return std::nullopt;
  return value.toString();
}

// The elements of an optional list of objects; absent or null is empty.
QJsonArray optionalList(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return {};
  if (!value.isArray()) throw FormatException(kSriTaxpayerLookupModel + quotedKey(key) + QStringLiteral(" debe ser una lista."));
  return value.toArray();
}

// Ignores case and outer spaces, so " si " is true. Anything else is false without an error: "NO",
// a missing key, and also a JSON true, because only text is accepted.
bool isHeadOffice(const QJsonValue& value) {
  return value.isString() && value.toString().trimmed().toUpper() == QStringLiteral("SI");
}

}  // namespace

SriTaxpayerLookupModel SriTaxpayerLookupModel::fromJson(const QJsonObject& json) {
  const QJsonValue taxpayerValue = json.value(QStringLiteral("contribuyente"));
  if (!taxpayerValue.isObject()) {
    throw FormatException(kSriTaxpayerLookupModel + QStringLiteral("\"contribuyente\" debe ser un objeto."));
  }
  const QJsonObject taxpayer = taxpayerValue.toObject();
  SriTaxpayerLookupModel model;
  // A reference into the model, so every value written to `l` is already in what is returned.
  SriTaxpayerLookup& l = model.lookup;
  // This list is read from the outer object, the representatives from `taxpayer`. Because both
  // loops run before the taxpayer's texts, an establishment without "estado" is reported even if
  // "numeroRuc" is missing too.
  for (const QJsonValue& element : optionalList(json, QStringLiteral("establecimientos"))) {
    if (!element.isObject()) throw FormatException(kSriTaxpayerLookupModel + QStringLiteral("establecimiento inválido."));
    const QJsonObject e = element.toObject();
    SriEstablishment establishment;
    establishment.tradeName = optionalLookupText(e, QStringLiteral("nombreFantasiaComercial"));
    establishment.type = requiredLookupText(e, QStringLiteral("tipoEstablecimiento"));
    establishment.address = requiredLookupText(e, QStringLiteral("direccionCompleta"));
    establishment.status = requiredLookupText(e, QStringLiteral("estado"));
    establishment.number = requiredLookupText(e, QStringLiteral("numeroEstablecimiento"));
    establishment.isMain = isHeadOffice(e.value(QStringLiteral("matriz")));
    l.establishments << establishment;
  }
  for (const QJsonValue& element : optionalList(taxpayer, QStringLiteral("representantesLegales"))) {
    if (!element.isObject()) throw FormatException(kSriTaxpayerLookupModel + QStringLiteral("representante legal inválido."));
    const QJsonObject r = element.toObject();
    // Braces evaluate from left to right, so "identificacion" is checked before "nombre"; both are
    // texts, and their order must match the struct's fields.
    l.legalRepresentatives << SriLegalRepresentative{requiredLookupText(r, QStringLiteral("identificacion")),
                                                     requiredLookupText(r, QStringLiteral("nombre"))};
  }
  l.ruc = requiredLookupText(taxpayer, QStringLiteral("numeroRuc"));
  l.businessName = requiredLookupText(taxpayer, QStringLiteral("razonSocial"));
  // The text is optional here: a missing or blank one reaches fromApiValue as none instead of
  // throwing.
  l.taxpayerType = sri_taxpayer_type::fromApiValue(optionalLookupText(taxpayer, QStringLiteral("tipoContribuyente")));
  l.status = requiredLookupText(taxpayer, QStringLiteral("estadoContribuyenteRuc"));
  l.mainEconomicActivity = requiredLookupText(taxpayer, QStringLiteral("actividadEconomicaPrincipal"));
  l.regime = requiredLookupText(taxpayer, QStringLiteral("regimen"));
  l.category = optionalLookupText(taxpayer, QStringLiteral("categoria"));
  // These three are kept as the server's text, not turned into flags as "matriz" is.
  l.accountingRequired = requiredLookupText(taxpayer, QStringLiteral("obligadoLlevarContabilidad"));
  l.withholdingAgent = requiredLookupText(taxpayer, QStringLiteral("agenteRetencion"));
  l.specialTaxpayer = requiredLookupText(taxpayer, QStringLiteral("contribuyenteEspecial"));
  return model;
}

}  // namespace tallora
