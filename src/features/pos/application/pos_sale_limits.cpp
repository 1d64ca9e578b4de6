/*
 * Refuses amounts too large for an invoice, first line by line and then for the whole sale. Both
 * checks take a line's worth from the same helper, so a line is measured alike alone and within
 * the total.
 */
#include "features/pos/application/pos_sale_limits.h"

#include "core/money/decimal_money.h"

namespace tallora {
namespace {

// The line's value and its taxes, to the cent as the server charges them.
double lineWorth(const PosItem& line) {
  const double value = DecimalMoney::lineTotal(line.quantity, line.unitPrice);
  const DecimalMoney::LineTaxes taxes = DecimalMoney::lineTaxes(value, line.quantity, line.rates);
  return value + taxes.ice + taxes.irbpnr + taxes.iva;
}

}  // namespace

std::optional<QString> posLineRefusal(const PosItem& line) {
  if (DecimalMoney::fitsAmount(lineWorth(line))) return std::nullopt;
  return QStringLiteral("El valor de la línea con sus impuestos supera las 12 cifras enteras que admite el SRI.");
}

std::optional<QString> posSaleAmountRefusal(const PosDraft& draft) {
  // Lines that fit one by one can still be too much together: two of 600000000000 make
  // 1200000000000, which has thirteen whole digits.
  double total = draft.tip;
  for (qsizetype i = 0; i < draft.items.size(); ++i) {
    const PosItem& line = draft.items.at(i);
    if (posLineRefusal(line)) {
      // Lines are numbered from 1 for the reader. The name goes in last, so a "%1" inside it is
      // not taken for a placeholder.
      return QStringLiteral("El valor de la línea %1 (%2) con sus impuestos supera las 12 cifras enteras que admite "
                            "el SRI.")
          .arg(i + 1)
          .arg(line.name.trimmed());
    }
    total += lineWorth(line);
  }
  if (DecimalMoney::fitsAmount(total)) return std::nullopt;
  return QStringLiteral("El total de la venta supera las 12 cifras enteras que admite el SRI.");
}

}  // namespace tallora
