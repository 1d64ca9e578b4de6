#pragma once

#include "core/money/decimal_money.h"

#include <vector>

namespace tallora {

// One invoice line and what its credit notes returned of it, to the cent.
// A note's line credits what its own fields give (quantity × unit price to
// the cent, less its discount), held to what is left of the line, so the
// notes never pass it together; its taxes are charged at the invoice line's
// rates. The note that returns the rest of the line's quantity, or of its
// value, returns the rest of each tax, so a line credited in parts returns
// what it charged.
// Rounding each note's taxes on its own would not: three notes of
// 1 × 16,90 at 15 % would return 3 × 2,54 of IVA where the invoice charged 7,61.
//   3 × 16,90 credited 1 by 1: 16,90 + 2,54, 16,90 + 2,54, 16,90 + 2,53.
class InvoiceLineCredit {
 public:
  // What a credit note's line returns of the invoice line.
  struct Return {
    double quantity = 0;
    double unitPrice = 0;
    // Of the whole return.
    double discount = 0;
  };
  // What a return credits, each amount to the cent.
  struct Credit {
    double value = 0;
    DecimalMoney::LineTaxes taxes;
  };
  // An invoice line of a product, as a note that names none of them reaches it.
  struct Reach {
    double quantityLeft = 0;
    double unitPrice = 0;
  };

  // The invoice line: quantity × unit price to the cent, less its discount,
  // and its taxes on that value at `rates`.
  InvoiceLineCredit(double quantity, double unitPrice, double discount, const DecimalMoney::LineRates& rates);

  // What a return is worth by its own fields: quantity × unit price to the
  // cent, less its discount.
  static double valueOf(const Return& line);

  // Records a return the line's earlier notes made; gives what it credited.
  Credit add(const Return& earlier);
  // What `next` credits after the returns recorded so far.
  Credit creditOf(const Return& next) const;
  // Whether `next` returns more of the quantity, or of the value, than is left.
  bool passes(const Return& next) const;
  // How much `next`'s value passes the value left; 0 when it does not.
  double passingBy(const Return& next) const;
  // Whether `next` returns the rest of the quantity.
  bool completes(const Return& next) const;
  // The rest of the line, its own fields worth what is left: at the line's
  // price with the difference in its discount where that is worth more (the
  // cents earlier notes rounded up), else at the price with the fewest
  // decimals, up to six, that makes it so.
  //   1,5 × 16,90 after 12,68 and 4,23: 0,5 × 16,90 less 0,01 is 8,44.
  //   2,75 × 33,33 after 36,66: 1,65 × 33,333 is 55,00 (× 33,33: 54,99).
  Return rest() const;
  // `next` within the quantity left, at no more than the line's price, whose
  // value passes what is left by no more than earlier notes' rounding took
  // from the rest: the difference carried in its discount, so that its own
  // fields give what it credits. Any other return as it is.
  Return fitted(const Return& next) const;
  // `quantity` of what is left at `unitPrice` as the form offers it: the
  // rest where it is all of it at the rest's price, else with its share of
  // the discount left, fitted.
  Return partOf(double quantity, double unitPrice) const;

  double quantityLeft() const;
  double valueLeft() const;
  // The line's discount its notes have not yet returned.
  double discountLeft() const;
  double invoicedValue() const { return value_; }
  const DecimalMoney::LineRates& rates() const { return rates_; }

  // A return spread over its product's invoice lines, in order, by a note
  // that names none of them: over those at its price (all of them when none
  // is), each taking what it has left, the last what the others could not.
  // The discount goes with the quantity, and the part that ends the return
  // takes what is left of its value, so the parts add up to it. Gives what
  // each line takes (none: a quantity of 0).
  static std::vector<Return> spread(const Return& whole, const std::vector<Reach>& lines);

 private:
  DecimalMoney::LineTaxes taxesLeft() const;

  double quantity_;
  double unitPrice_;
  double discount_;
  double value_;
  DecimalMoney::LineRates rates_;
  DecimalMoney::LineTaxes taxes_;
  double quantityReturned_ = 0;
  double discountReturned_ = 0;
  double valueReturned_ = 0;
  DecimalMoney::LineTaxes taxesReturned_;
};

}  // namespace tallora
