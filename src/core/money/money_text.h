#pragma once

#include <QString>

namespace tallora {

// How every screen writes an amount of money: the dollar sign, thousands
// grouped with a point, a comma before the two decimals, as Ecuador's
// Spanish writes currency: 1234.5 gives "$1.234,50", -8 gives "-$8,00".
// Rounded half away from zero to the cent; a value that is not a number
// shows as "—" rather than a made-up amount.
class MoneyText {
 public:
  // Where a negative amount's minus goes: before the dollar sign ("-$8.00")
  // or, as the product screens write prices, after it ("$-8.00").
  enum class Sign { beforeSymbol, afterSymbol };

  static QString format(double amount);
  // A unit price as `format` writes money, with the decimals it has past the
  // cents, up to the six a unit price carries (rounded half up there): 0.8929
  // gives "$0,8929", 2.5 gives "$2,50", so 7 × "$0,8929" reads as the $6,25
  // the line is worth.
  static QString unitPrice(double price);
  // The point of sale's and the customer display's form, the one their
  // screens write, and the product screens': the dollar sign and two
  // decimals after a point, without grouping: 1234.5 gives "$1234.50", -8
  // gives "-$8.00" (or "$-8.00" with the sign after the symbol).
  // Rounded as `format` rounds, so both sides of a sale read the same cents.
  static QString plain(double amount, Sign sign = Sign::beforeSymbol);
  // A unit price in the point of sale's form, with its decimals as
  // `unitPrice` keeps them: 0.8929 gives "$0.8929", 0.005 gives "$0.005",
  // 2.5 gives "$2.50", so "7 × $0.8929" reads as the $6.25 the line is worth.
  static QString plainUnitPrice(double price);
};

// How every screen writes a quantity of stock or goods (and a figure read
// like one, such as a rate): a whole number as it is, any other with two
// decimals after a point: 3 gives "3", 2.5 gives "2.50", -3 gives "-3".
class QuantityText {
 public:
  static QString format(double quantity);
  // A sale line's quantity with every decimal it carries (up to the six a
  // line takes), so the line reads as it is charged: 1.000001 gives
  // "1.000001", 0.125 gives "0.125", 3 gives "3".
  static QString exact(double quantity);
};

}  // namespace tallora
