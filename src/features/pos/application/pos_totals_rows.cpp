/*
 * Maps a quote's totals to the amounts of the summary, and those amounts to rows in the order they
 * are shown.
 */
#include "features/pos/application/pos_totals_rows.h"

#include "core/money/decimal_money.h"

namespace tallora {

PosTotalsAmounts PosTotalsAmounts::of(const InvoiceQuote& quote) {
  // Adds the discount back: 90 without taxes after a discount of 10 gives a subtotal of 100.
  // Rounding drops the binary residue of the sum.
  return PosTotalsAmounts{.subtotal = DecimalMoney::roundToCents(quote.totalWithoutTaxes + quote.totalDiscount),
                          .discount = quote.totalDiscount,
                          .iva = quote.valueIva,
                          .ice = quote.valueIce,
                          .irbpnr = quote.valueIrbpnr,
                          .tip = quote.tip};
}

QList<PosTotalsRow> posTotalsRows(const PosTotalsAmounts& amounts) {
  QList<PosTotalsRow> rows{{QStringLiteral("Subtotal"), amounts.subtotal}};
  // The amount stays positive and the flag tells that it is taken off, so whoever adds up the rows
  // must look at it.
  if (amounts.discount > 0) rows.append({QStringLiteral("Descuento"), amounts.discount, true});
  rows.append({QStringLiteral("IVA"), amounts.iva});
  if (amounts.ice > 0) rows.append({QStringLiteral("ICE"), amounts.ice});
  if (amounts.irbpnr > 0) rows.append({QStringLiteral("IRBPNR"), amounts.irbpnr});
  if (amounts.tip > 0) rows.append({QStringLiteral("Propina"), amounts.tip});
  return rows;
}

}  // namespace tallora
