#pragma once

#include <QHash>
#include <QString>

namespace tallora {

// The three kinds of tax rate, in this order; the API text is also the label.
enum class TaxType { iva, ice, irbpnr };

// "IVA", "ICE" or "IRBPNR".
QString taxTypeValue(TaxType type);
// The type whose API text equals the trimmed, upper-cased text; a
// FormatException "Tipo de impuesto no soportado: " + the text otherwise.
TaxType taxTypeFromValue(const QString& value);
// "TaxType.iva", "TaxType.ice", "TaxType.irbpnr".
QString taxTypeToString(TaxType type);

inline size_t qHash(TaxType type, size_t seed = 0) { return ::qHash(static_cast<int>(type), seed); }

// One tax rate of the company. Taxes are matched by `id`.
struct Tax {
  QString id;
  TaxType taxType = TaxType::iva;
  // The tax authority's percentage code of the rate.
  QString code;
  QString name;
  // Percent.
  double fee = 0;
  // Active.
  bool status = false;

  // "15%" for a whole fee, else the shortest decimal text: "12.5%".
  QString feeDisplay() const;
  QString toString() const;
  bool operator==(const Tax&) const = default;
};

// What a new tax rate or a change of one carries.
struct CreateTax {
  TaxType taxType = TaxType::iva;
  QString code;
  QString name;
  double fee = 0;
  bool status = false;
};

using UpdateTax = CreateTax;

}  // namespace tallora
