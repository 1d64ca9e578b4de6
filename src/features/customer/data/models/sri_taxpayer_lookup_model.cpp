#include "features/customer/data/models/sri_taxpayer_lookup_model.h"

#include "core/errors/app_errors.h"

#include <QJsonArray>

namespace tallora {
namespace {

const QString kModel = QStringLiteral("SriTaxpayerLookupModel: ");

QString quoted(const QString& key) { return QLatin1Char('"') + key + QLatin1Char('"'); }

QString requiredText(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (!value.isString() || value.toString().trimmed().isEmpty()) {
    throw FormatException(kModel + quoted(key) + QStringLiteral(" es obligatorio."));
  }
  return value.toString();
}

std::optional<QString> optionalText(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return std::nullopt;
  if (!value.isString()) throw FormatException(kModel + QStringLiteral("se esperaba un String nullable."));
  if (value.toString().trimmed().isEmpty()) return std::nullopt;
  return value.toString();
}

// The elements of an optional list of objects; absent or null is empty.
QJsonArray optionalList(const QJsonObject& json, const QString& key) {
  const QJsonValue value = json.value(key);
  if (value.isUndefined() || value.isNull()) return {};
  if (!value.isArray()) throw FormatException(kModel + quoted(key) + QStringLiteral(" debe ser una lista."));
  return value.toArray();
}

bool isHeadOffice(const QJsonValue& value) {
  return value.isString() && value.toString().trimmed().toUpper() == QStringLiteral("SI");
}

}  // namespace

SriTaxpayerLookupModel SriTaxpayerLookupModel::fromJson(const QJsonObject& json) {
  const QJsonValue taxpayerValue = json.value(QStringLiteral("contribuyente"));
  if (!taxpayerValue.isObject()) {
    throw FormatException(kModel + QStringLiteral("\"contribuyente\" debe ser un objeto."));
  }
  const QJsonObject taxpayer = taxpayerValue.toObject();
  SriTaxpayerLookupModel model;
  SriTaxpayerLookup& l = model.lookup;
  for (const QJsonValue& element : optionalList(json, QStringLiteral("establecimientos"))) {
    if (!element.isObject()) throw FormatException(kModel + QStringLiteral("establecimiento inválido."));
    const QJsonObject e = element.toObject();
    SriEstablishment establishment;
    establishment.tradeName = optionalText(e, QStringLiteral("nombreFantasiaComercial"));
    establishment.type = requiredText(e, QStringLiteral("tipoEstablecimiento"));
    establishment.address = requiredText(e, QStringLiteral("direccionCompleta"));
    establishment.status = requiredText(e, QStringLiteral("estado"));
    establishment.number = requiredText(e, QStringLiteral("numeroEstablecimiento"));
    establishment.isMain = isHeadOffice(e.value(QStringLiteral("matriz")));
    l.establishments << establishment;
  }
  for (const QJsonValue& element : optionalList(taxpayer, QStringLiteral("representantesLegales"))) {
    if (!element.isObject()) throw FormatException(kModel + QStringLiteral("representante legal inválido."));
    const QJsonObject r = element.toObject();
    l.legalRepresentatives << SriLegalRepresentative{requiredText(r, QStringLiteral("identificacion")),
                                                     requiredText(r, QStringLiteral("nombre"))};
  }
  l.ruc = requiredText(taxpayer, QStringLiteral("numeroRuc"));
  l.businessName = requiredText(taxpayer, QStringLiteral("razonSocial"));
  l.taxpayerType = sri_taxpayer_type::fromApiValue(optionalText(taxpayer, QStringLiteral("tipoContribuyente")));
  l.status = requiredText(taxpayer, QStringLiteral("estadoContribuyenteRuc"));
  l.mainEconomicActivity = requiredText(taxpayer, QStringLiteral("actividadEconomicaPrincipal"));
  l.regime = requiredText(taxpayer, QStringLiteral("regimen"));
  l.category = optionalText(taxpayer, QStringLiteral("categoria"));
  l.accountingRequired = requiredText(taxpayer, QStringLiteral("obligadoLlevarContabilidad"));
  l.withholdingAgent = requiredText(taxpayer, QStringLiteral("agenteRetencion"));
  l.specialTaxpayer = requiredText(taxpayer, QStringLiteral("contribuyenteEspecial"));
  return model;
}

}  // namespace tallora
