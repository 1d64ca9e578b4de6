/*
 * Converts taxes between JSON, the transport model and the domain entity. Reading checks the shape
 * of each field, while the meaning of the type text is checked only in `toEntity`, so a model can
 * hold a type that the domain refuses.
 */
#include "features/tax/data/models/tax_model.h"

#include "core/errors/app_errors.h"

namespace tallora {
namespace {

// A missing key yields an undefined value, which is not a string, so missing, wrongly typed and
// blank fields all fail with the same message. " A1 " is returned as "A1".
QString requireText(const QJsonObject& json, const QString& key, const QString& message) {
  const QJsonValue value = json.value(key);
  if (!value.isString() || value.toString().trimmed().isEmpty()) throw FormatException(message);
  return value.toString().trimmed();
}

}  // namespace

TaxModel TaxModel::fromJson(const QJsonObject& json) {
  TaxModel model;
  model.id = requireText(json, QStringLiteral("id"), QStringLiteral("El impuesto no contiene un identificador válido."));
  // Upper-casing gives the spelling `taxTypeValue` uses: " iva " becomes "IVA".
  model.taxType =
      requireText(json, QStringLiteral("taxType"), QStringLiteral("El impuesto no contiene un tipo válido.")).toUpper();
  model.code = requireText(json, QStringLiteral("code"), QStringLiteral("El impuesto no contiene un código válido."));
  model.name = requireText(json, QStringLiteral("name"), QStringLiteral("El impuesto no contiene un nombre válido."));
  const QJsonValue fee = json.value(QStringLiteral("fee"));
  // Only a JSON number passes; the string "15" is refused, and so is a missing fee.
  if (!fee.isDouble()) throw FormatException(QStringLiteral("El impuesto no contiene una tarifa válida."));
  model.fee = fee.toDouble();
  const QJsonValue status = json.value(QStringLiteral("status"));
  if (!status.isBool()) throw FormatException(QStringLiteral("El impuesto no contiene un estado válido."));
  model.status = status.toBool();
  return model;
}

QJsonObject TaxModel::toJson() const {
  return QJsonObject{{QStringLiteral("id"), id},     {QStringLiteral("taxType"), taxType},
                     {QStringLiteral("code"), code}, {QStringLiteral("name"), name},
                     {QStringLiteral("fee"), fee},   {QStringLiteral("status"), status}};
}

// Throws for an unknown type text, so converting a list stops at the first such row.
Tax TaxModel::toEntity() const { return Tax{id, taxTypeFromValue(taxType), code, name, fee, status}; }

OrderedJsonObject TaxRequest::toJson() const {
  OrderedJsonObject body;
  // Code and name are trimmed here too, so a request built without earlier trimming sends the same
  // body.
  body.insert(QStringLiteral("taxType"), taxTypeValue(taxType))
      .insert(QStringLiteral("code"), code.trimmed())
      .insert(QStringLiteral("name"), name.trimmed())
      .insertReal(QStringLiteral("fee"), fee)
      .insert(QStringLiteral("status"), status);
  return body;
}

}  // namespace tallora
