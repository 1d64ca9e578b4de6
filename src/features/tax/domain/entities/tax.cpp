/*
 * Maps tax types to and from text and formats taxes for display. `taxTypeValue` is the single
 * source of the API texts, since parsing compares against its results.
 */
#include "features/tax/domain/entities/tax.h"

#include "core/errors/app_errors.h"

#include <QLocale>

#include <cmath>

namespace tallora {

QString taxTypeValue(TaxType type) {
  switch (type) {
    case TaxType::iva: return QStringLiteral("IVA");
    case TaxType::ice: return QStringLiteral("ICE");
    case TaxType::irbpnr: return QStringLiteral("IRBPNR");
  }
  // Reached only by a value outside the enumerators.
  return QString();
}

TaxType taxTypeFromValue(const QString& value) {
  const QString normalized = value.trimmed().toUpper();
  // " ice " is normalized to "ICE" and matches the second type. A new enumerator must be added to
  // this list as well, or its text is refused.
  for (const TaxType type : {TaxType::iva, TaxType::ice, TaxType::irbpnr}) {
    if (taxTypeValue(type) == normalized) return type;
  }
  throw FormatException(QStringLiteral("Tipo de impuesto no soportado: ") + value);
}

QString taxTypeToString(TaxType type) {
  switch (type) {
    case TaxType::iva: return QStringLiteral("TaxType.iva");
    case TaxType::ice: return QStringLiteral("TaxType.ice");
    case TaxType::irbpnr: return QStringLiteral("TaxType.irbpnr");
  }
  return QString();
}

QString Tax::feeDisplay() const {
  // Below 9e15 a whole double converts to `qint64` exactly, so 15.0 gives "15%". Fractions, NaN
  // and infinities take the last line.
  if (std::isfinite(fee) && fee == std::trunc(fee) && std::fabs(fee) < 9e15) {
    return QString::number(static_cast<qint64>(fee)) + QLatin1Char('%');
  }
  return QString::number(fee, 'g', QLocale::FloatingPointShortest) + QLatin1Char('%');
}

QString Tax::toString() const {
  // One `arg` call fills all places in a single pass, so a name containing "%1" is not expanded
  // again.
  return QStringLiteral("Tax(id: %1, taxType: %2, code: %3, name: %4, fee: %5, status: %6)")
      .arg(id, taxTypeValue(taxType), code, name, QString::number(fee, 'g', QLocale::FloatingPointShortest),
           status ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace tallora
