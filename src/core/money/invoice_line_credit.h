#pragma once

#include "core/money/decimal_money.h"

#include <vector>

namespace tallora {

// One invoice line and what its credit notes returned of it, to the cent.
// Each note is charged on its own (its value, its taxes on that value), held
// to what is left of the line, so the notes never pass it together; the note
// that returns the rest of the line's quantity at its price carries exactly
// what is left, value and each tax, so a line credited in parts returns what
// it charged. Rounding each note on its own would not: three notes of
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

  // The invoice line: quantity × unit price to the cent, less its discount,
  // and its taxes on that value at `rates`.
  InvoiceLineCredit(double quantity, double unitPrice, double discount, const DecimalMoney::LineRates& rates);

  // Records a return the line's earlier notes made; gives what it credited.
  Credit add(const Return& earlier);
  // What `next` credits after the returns recorded so far.
  Credit creditOf(const Return& next) const;
  // Whether `next` returns more of the quantity, or (unless it completes the
  // line) of the value, than is left.
  bool passes(const Return& next) const;
  // Whether `next` returns the rest of the quantity at the line's price.
  bool completes(const Return& next) const;

  double quantityLeft() const;
  double valueLeft() const;
  // The line's discount its notes have not yet returned: what a note
  // returning the rest discounts, so that it credits the value left.
  double discountLeft() const;
  double invoicedValue() const { return value_; }

  // A return spread over lines that have `quantitiesLeft`, in order, by a
  // note that names none of them: each takes what it has left, the last
  // what the others could not, and the discount goes with the quantity.
  // Gives what each line takes (none: a quantity of 0).
  static std::vector<Return> spread(const Return& whole, const std::vector<double>& quantitiesLeft);

 private:
  DecimalMoney::LineTaxes taxesLeft() const;

  double quantity_;
  double unitPrice_;
  double discount_;
  double gross_;
  double value_;
  DecimalMoney::LineRates rates_;
  DecimalMoney::LineTaxes taxes_;
  double quantityReturned_ = 0;
  double grossReturned_ = 0;
  double discountReturned_ = 0;
  double valueReturned_ = 0;
  DecimalMoney::LineTaxes taxesReturned_;
};

}  // namespace tallora
