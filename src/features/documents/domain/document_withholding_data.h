#pragma once

#include "core/json/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// One document, three words: the tax authority's "comprobante de retención",
// the document kind `retention` (and the retention rows, detail and summary),
// and "withholding" in the server's routes and the names of this data. Search
// for either English word.

// The rows of a withholding are read from their JSON form (as the row editor
// gives them back) with `fromJson` and written with `toJson`, nowhere else.
// A text field that is not a JSON string reads as empty; a number as
// `documentNumberOr0` reads it.

// A tax of the supporting document, as that document charged it.
struct DocumentSupportTaxRow {
  QString code;  // "2" IVA, "3" ICE, "5" IRBPNR
  QString percentageCode;
  double base = 0;
  double rate = 0;
  double value = 0;

  static DocumentSupportTaxRow fromJson(const QJsonObject& json);
  // The tax a percentage charges on the base, to the cent as an invoice
  // charges it: IVA (code 2) and ICE (code 3). None for IRBPNR, an amount per unit.
  std::optional<double> computedValue() const;
  // "base", "code", "percentageCode", "rate", "value".
  QJsonObject toJson() const;
};

// One tax withheld from the supporting document.
struct DocumentRetentionRow {
  QString code;  // "1" renta, "2" IVA, "6" ISD
  QString retentionCode;
  double base = 0;
  double rate = 0;

  static DocumentRetentionRow fromJson(const QJsonObject& json);
  // "base", "code", "rate", "retentionCode".
  QJsonObject toJson() const;
  // What it withholds: base × rate, to the cent.
  double retained() const;
};

// The supporting document of a withholding and what is withheld from it.
struct DocumentWithholdingData {
  QString supportCode;
  QString documentCode;
  QString documentNumber;
  QString authorizationNumber;
  QDateTime documentDate;
  double totalWithoutTaxes = 0;
  double total = 0;
  bool relatedParty = false;
  QList<DocumentSupportTaxRow> taxes;
  QList<DocumentRetentionRow> retentions;

  // What the supporting document carries that a retention of `code` may
  // withhold on: its total without taxes for renta (1), the IVA of its taxes
  // for IVA (2), its total for ISD (6); none for another code.
  std::optional<double> retentionBaseLimit(const QString& code) const;

  OrderedJsonObject toJson() const;
};

}  // namespace tallora
