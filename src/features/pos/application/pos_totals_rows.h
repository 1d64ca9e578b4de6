#pragma once

#include "features/billing/invoice/domain/entities/invoice_request.h"

#include <QList>
#include <QString>

namespace tallora {

// One amount of a sale's summary: its label, the amount, and whether it is
// taken off (a discount).
struct PosTotalsRow {
  QString label;
  double amount = 0;
  bool subtracted = false;

  bool operator==(const PosTotalsRow&) const = default;
};

// The server's totals of a sale as the cashier and the customer read them,
// on one basis: "Subtotal" is the sale before taxes and discount, then the
// discount taken off and each tax or charge on a row of its own, so the rows
// add up to the total shown under them. IVA always shows; the discount, ICE,
// IRBPNR and the tip only when there is one.
struct PosTotalsAmounts {
  double subtotal = 0;  // before taxes and discount
  double discount = 0;
  double iva = 0;
  double ice = 0;
  double irbpnr = 0;
  double tip = 0;

  // The quote's: its total without taxes is after the discount.
  static PosTotalsAmounts of(const InvoiceQuote& quote);
};

QList<PosTotalsRow> posTotalsRows(const PosTotalsAmounts& amounts);

}  // namespace tallora
