/*
 * Works out what each credit note returns of one invoice line, from running totals of the
 * quantity, discount, value and taxes already returned. add() records the earlier notes one by
 * one; what is left, what a next note credits and which fields to offer it are computed from those
 * totals, so the earlier notes must be added before asking. Equality is tested on whole cents or
 * whole millionths, not on doubles. spread() stands apart: it keeps no state and divides one
 * return among several lines.
 */
#include "core/money/invoice_line_credit.h"

#include <algorithm>
#include <cmath>

namespace tallora {
namespace {

// Quantities and prices carry six decimals: compared in millionths, free of binary dust.
long long millionths(double quantity) { return std::llround(quantity * 1e6); }

double cents(double amount) { return DecimalMoney::roundToCents(amount); }

long long inCents(double amount) { return std::llround(amount * 100); }

// `amount` within [0, `most`].
double held(double amount, double most) { return std::clamp(cents(amount), 0.0, std::max(0.0, most)); }

DecimalMoney::LineTaxes minus(const DecimalMoney::LineTaxes& a, const DecimalMoney::LineTaxes& b) {
  return {.ice = cents(a.ice - b.ice), .irbpnr = cents(a.irbpnr - b.irbpnr), .iva = cents(a.iva - b.iva)};
}

}  // namespace

// taxes_ is computed from value_, so value_ must stay declared before it: members are initialised
// in the order of the class, not of this list. A discount above the total gives a value of 0.
InvoiceLineCredit::InvoiceLineCredit(double quantity, double unitPrice, double discount,
                                     const DecimalMoney::LineRates& rates)
    : quantity_(quantity),
      unitPrice_(unitPrice),
      discount_(discount),
      value_(std::max(0.0, cents(DecimalMoney::lineTotal(quantity, unitPrice) - discount))),
      rates_(rates),
      taxes_(DecimalMoney::lineTaxes(value_, quantity, rates)) {}

double InvoiceLineCredit::valueOf(const Return& line) {
  return cents(DecimalMoney::lineTotal(line.quantity, line.unitPrice) - line.discount);
}

// A quantity of 0 never completes the line, even when nothing is left of it.
bool InvoiceLineCredit::completes(const Return& next) const {
  return next.quantity > 0 && millionths(next.quantity) == millionths(quantityLeft());
}

double InvoiceLineCredit::passingBy(const Return& next) const {
  return std::max(0.0, cents(valueOf(next) - valueLeft()));
}

bool InvoiceLineCredit::passes(const Return& next) const {
  return millionths(next.quantity) > millionths(quantityLeft()) || passingBy(next) > 0;
}

InvoiceLineCredit::Credit InvoiceLineCredit::creditOf(const Return& next) const {
  Credit credit;
  credit.value = held(valueOf(next), valueLeft());
  const DecimalMoney::LineTaxes left = taxesLeft();
  // The rest of the line, or of its value, returns what its whole return is
  // charged less what the earlier notes returned; a part, its own taxes.
  const bool last = completes(next) || (credit.value > 0 && inCents(credit.value) == inCents(valueLeft()));
  // The taxes are those on the value returned in all, not on value_: a last note that brings back
  // the quantity for less than the value left is not given the tax on the difference.
  const DecimalMoney::LineTaxes owed =
      last ? minus(DecimalMoney::lineTaxes(cents(valueReturned_ + credit.value), quantity_, rates_), taxesReturned_)
           : DecimalMoney::lineTaxes(credit.value, next.quantity, rates_);
  credit.taxes = {.ice = held(owed.ice, left.ice), .irbpnr = held(owed.irbpnr, left.irbpnr),
                  .iva = held(owed.iva, left.iva)};
  return credit;
}

InvoiceLineCredit::Return InvoiceLineCredit::rest() const {
  const double quantity = quantityLeft();
  const double target = valueLeft();
  const double gross = DecimalMoney::lineTotal(quantity, unitPrice_);
  // Where the line's price already reaches the target, the discount absorbs the excess. Returning
  // on a quantity of 0 also keeps the division below defined.
  if (quantity <= 0 || inCents(gross) >= inCents(target)) return {quantity, unitPrice_, cents(gross - target)};
  // The price nearest what is left a unit, with the fewest decimals that
  // make the total exactly that; where six cannot, the least price of six
  // that reaches it, the discount taking the difference.
  const double quotient = target / quantity;
  for (int decimals = 2; decimals <= 6; ++decimals) {
    const double scale = std::pow(10.0, decimals);
    const double nearest = std::round(quotient * scale);
    // The steps try 0, +1, -1, +2, -2, +3, -3 in the last decimal, nearest first. For 1.65 units
    // worth 55.00, two decimals fail (33.33 gives 54.99, 33.34 gives 55.01) and 33.333 gives
    // 55.00.
    for (int step = 0; step <= 6; ++step) {
      const double price = (nearest + (step % 2 == 1 ? (step + 1) / 2 : -step / 2)) / scale;
      if (inCents(DecimalMoney::lineTotal(quantity, price)) == inCents(target)) return {quantity, price, 0};
    }
  }
  const double nearest = std::round(quotient * 1e6);
  // Rising steps make the first price that reaches the target the least one. For 30000 units worth
  // 100.00, 0.003333 gives 99.99, so 0.003334 is taken: 100.02 less 0.02.
  for (int step = -3; step <= 9; ++step) {
    const double total = DecimalMoney::lineTotal(quantity, (nearest + step) / 1e6);
    if (inCents(total) >= inCents(target)) return {quantity, (nearest + step) / 1e6, cents(total - target)};
  }
  return {quantity, unitPrice_, 0};  // amounts beyond what a double tells apart
}

InvoiceLineCredit::Return InvoiceLineCredit::fitted(const Return& next) const {
  if (millionths(next.quantity) > millionths(quantityLeft()) || millionths(next.unitPrice) > millionths(unitPrice_)) {
    return next;
  }
  const double excess = passingBy(next);
  // What the rest at the line's price is worth beyond what is left, less the
  // discount still owed: the cents earlier notes rounded up.
  const double rounded = cents(DecimalMoney::lineTotal(quantityLeft(), unitPrice_) - discountLeft() - valueLeft());
  // Only an excess that rounding explains goes into the discount. With 0.5 × 16.90 left but worth
  // 8.44, returning it is worth 8.45: excess and rounded are both 0.01, which becomes the
  // discount.
  if (excess <= 0 || inCents(excess) > inCents(rounded)) return next;
  return {next.quantity, next.unitPrice, cents(next.discount + excess)};
}

InvoiceLineCredit::Return InvoiceLineCredit::partOf(double quantity, double unitPrice) const {
  const Return whole = rest();
  if (millionths(quantity) == millionths(whole.quantity) && millionths(unitPrice) == millionths(whole.unitPrice)) {
    return whole;
  }
  const double share = whole.quantity > 0 ? cents(discountLeft() * quantity / whole.quantity) : 0;
  return fitted({quantity, unitPrice, share});
}

InvoiceLineCredit::Credit InvoiceLineCredit::add(const Return& earlier) {
  // Must come before the totals move: creditOf() measures against what was left before this
  // return.
  const Credit credit = creditOf(earlier);
  quantityReturned_ += earlier.quantity;
  discountReturned_ = cents(discountReturned_ + earlier.discount);
  // The value added is the one credited, already held to what was left, while quantity and
  // discount are added as given.
  valueReturned_ = cents(valueReturned_ + credit.value);
  taxesReturned_ = {.ice = cents(taxesReturned_.ice + credit.taxes.ice),
                    .irbpnr = cents(taxesReturned_.irbpnr + credit.taxes.irbpnr),
                    .iva = cents(taxesReturned_.iva + credit.taxes.iva)};
  return credit;
}

double InvoiceLineCredit::quantityLeft() const {
  // Subtracting whole millionths gives 0.3 - 0.1 as 0.2, where doubles give 0.19999999999999998.
  return std::max(0LL, millionths(quantity_) - millionths(quantityReturned_)) / 1e6;
}

double InvoiceLineCredit::valueLeft() const { return std::max(0.0, cents(value_ - valueReturned_)); }

double InvoiceLineCredit::discountLeft() const { return std::max(0.0, cents(discount_ - discountReturned_)); }

DecimalMoney::LineTaxes InvoiceLineCredit::taxesLeft() const {
  const DecimalMoney::LineTaxes left = minus(taxes_, taxesReturned_);
  return {.ice = std::max(0.0, left.ice), .irbpnr = std::max(0.0, left.irbpnr), .iva = std::max(0.0, left.iva)};
}

std::vector<InvoiceLineCredit::Return> InvoiceLineCredit::spread(const Return& whole, const std::vector<Reach>& lines) {
  std::vector<Return> parts(lines.size(), Return{0, whole.unitPrice, 0});
  std::vector<std::size_t> reached;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (millionths(lines[i].unitPrice) == millionths(whole.unitPrice)) reached.push_back(i);
  }
  if (reached.empty()) {
    for (std::size_t i = 0; i < lines.size(); ++i) reached.push_back(i);
  }
  long long rest = millionths(whole.quantity);
  double valueLeft = valueOf(whole);
  // A rest above 0 means whole.quantity is above 0 too, so the division below is defined.
  for (std::size_t k = 0; k < reached.size() && rest > 0; ++k) {
    const std::size_t i = reached[k];
    const bool last = k + 1 == reached.size();
    // The last line takes the whole rest, even beyond what it has left: 5 over lines with 2 and 1
    // left gives 2 and 3.
    const long long share = last ? rest : std::min(rest, millionths(lines[i].quantityLeft));
    if (share == 0) continue;
    rest -= share;
    Return& part = parts[i];
    part.quantity = share / 1e6;
    // The part that ends the return takes what is left of its value.
    part.discount = last || rest == 0 ? cents(DecimalMoney::lineTotal(part.quantity, part.unitPrice) - valueLeft)
                                      : cents(whole.discount * part.quantity / whole.quantity);
    valueLeft = cents(valueLeft - valueOf(part));
  }
  return parts;
}

}  // namespace tallora
