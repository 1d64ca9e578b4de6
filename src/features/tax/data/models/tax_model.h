#pragma once

#include "core/json/ordered_json.h"
#include "features/tax/domain/entities/tax.h"

#include <QJsonObject>
#include <QString>

namespace tallora {

// A tax rate as the server writes it. `fromJson` checks "id", "taxType",
// "code", "name" (non-blank texts), "fee" (a number) and "status" (a boolean)
// in that order and fails with the Spanish FormatException of the first that
// does not hold. The type stays text until `toEntity`.
struct TaxModel {
  QString id;
  QString taxType;
  QString code;
  QString name;
  double fee = 0;
  bool status = false;

  static TaxModel fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  // Fails with "Tipo de impuesto no soportado: " for an unknown type.
  Tax toEntity() const;
};

// The body of POST "/taxes" and PUT "/taxes/{id}": "taxType", "code" and
// "name" trimmed, "fee" as a real number, "status"; never the id.
struct TaxRequest {
  TaxType taxType = TaxType::iva;
  QString code;
  QString name;
  double fee = 0;
  bool status = false;

  static TaxRequest from(const CreateTax& tax) { return TaxRequest{tax.taxType, tax.code, tax.name, tax.fee, tax.status}; }
  OrderedJsonObject toJson() const;
};

using CreateTaxRequest = TaxRequest;
using UpdateTaxRequest = TaxRequest;

}  // namespace tallora
