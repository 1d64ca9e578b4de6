#pragma once

namespace tallora {

// Money as it is printed and shown: exact decimal arithmetic on the decimal
// values the numbers stand for (2.15 is 2.15, not the binary 2.14999…), rounded
// half up to the cent. The server rounds the same way, so the lines a ticket
// or a screen shows add up to the server's totals.
//   DecimalMoney::lineTotal(1.5, 2.15) == 3.23
class DecimalMoney {
 public:
  // quantity × unit price to the cent, halves away from zero; a product that
  // is not finite is returned as it is.
  static double lineTotal(double quantity, double unitPrice);
  // The amount to the cent, halves away from zero (2.675 gives 2.68).
  static double roundToCents(double amount);
  // `percent` % of `value` to the cent, halves away from zero: every tax and
  // retention charged as a rate (15 % of 4.10 gives 0.62). A product that is
  // not finite is returned as it is.
  static double percentOf(double value, double percent);

  // `cost` plus `marginPercent` % of it, to the cent, rounded once, halves
  // away from zero: a price from its cost and margin (0.10 at 15 % gives
  // 0.12, never 0.11). Both not negative and finite; NaN otherwise.
  static double markedUp(double cost, double marginPercent);

  // The largest amount the tax authority's money fields carry (totals, line
  // values, taxes): fourteen digits, two of them cents.
  static constexpr double kLargestAmount = 999999999999.99;
  // Whether `amount`, to the cent, fits those fields; NaN and infinities do not.
  static bool fitsAmount(double amount);

  // A line's taxes as an invoice charges them, each to the cent: the ICE on
  // the line's value, the IVA on the value and the ICE, the IRBPNR a fixed
  // amount per unit. Rates are not negative; a negative value (a line given
  // back) is taxed as its magnitude, with its sign.
  struct LineRates {
    double ivaPercent = 0;
    double icePercent = 0;
    double irbpnrPerUnit = 0;
    bool operator==(const LineRates&) const = default;
  };
  struct LineTaxes {
    double ice = 0;
    double irbpnr = 0;
    double iva = 0;
  };
  static LineTaxes lineTaxes(double value, double quantity, const LineRates& rates);
};

}  // namespace tallora
