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
  static QString format(double amount);
  // The point of sale's and the customer display's form, the one their
  // screens write: the dollar sign and two decimals after a point, without
  // grouping: 1234.5 gives "$1234.50", -8 gives "-$8.00".
  // Rounded as `format` rounds, so both sides of a sale read the same cents.
  static QString plain(double amount);
};

}  // namespace tallora
