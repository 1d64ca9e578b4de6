#include "core/money/invoice_line_credit.h"

#include <algorithm>
#include <cmath>

namespace tallora {
namespace {

// Quantities carry six decimals: compared in millionths, free of binary dust.
long long millionths(double quantity) { return std::llround(quantity * 1e6); }

double cents(double amount) { return DecimalMoney::roundToCents(amount); }

// `amount` within [0, `most`].
double held(double amount, double most) { return std::clamp(cents(amount), 0.0, std::max(0.0, most)); }

DecimalMoney::LineTaxes minus(const DecimalMoney::LineTaxes& a, const DecimalMoney::LineTaxes& b) {
  return {.ice = cents(a.ice - b.ice), .irbpnr = cents(a.irbpnr - b.irbpnr), .iva = cents(a.iva - b.iva)};
}

}  // namespace

InvoiceLineCredit::InvoiceLineCredit(double quantity, double unitPrice, double discount,
                                     const DecimalMoney::LineRates& rates)
    : quantity_(quantity),
      unitPrice_(unitPrice),
      discount_(discount),
      gross_(DecimalMoney::lineTotal(quantity, unitPrice)),
      value_(std::max(0.0, cents(gross_ - discount))),
      rates_(rates),
      taxes_(DecimalMoney::lineTaxes(value_, quantity, rates)) {}

bool InvoiceLineCredit::completes(const Return& next) const {
  return next.quantity > 0 && millionths(next.quantity) == millionths(quantityLeft()) && next.unitPrice == unitPrice_;
}

bool InvoiceLineCredit::passes(const Return& next) const {
  if (millionths(next.quantity) > millionths(quantityLeft())) return true;
  if (completes(next)) return false;
  return cents(DecimalMoney::lineTotal(next.quantity, next.unitPrice) - next.discount) > valueLeft() + 0.005;
}

InvoiceLineCredit::Credit InvoiceLineCredit::creditOf(const Return& next) const {
  Credit credit;
  const DecimalMoney::LineTaxes left = taxesLeft();
  if (completes(next)) {
    // The rest of the line: what its price left after the earlier returns,
    // less this return's discount; the taxes, what the line's whole return
    // is charged less what the earlier notes returned.
    credit.value = held(gross_ - grossReturned_ - next.discount, valueLeft());
    const DecimalMoney::LineTaxes whole =
        DecimalMoney::lineTaxes(cents(valueReturned_ + credit.value), quantity_, rates_);
    const DecimalMoney::LineTaxes rest = minus(whole, taxesReturned_);
    credit.taxes = {.ice = held(rest.ice, left.ice), .irbpnr = held(rest.irbpnr, left.irbpnr),
                    .iva = held(rest.iva, left.iva)};
    return credit;
  }
  credit.value = held(DecimalMoney::lineTotal(next.quantity, next.unitPrice) - next.discount, valueLeft());
  const DecimalMoney::LineTaxes own = DecimalMoney::lineTaxes(credit.value, next.quantity, rates_);
  credit.taxes = {.ice = held(own.ice, left.ice), .irbpnr = held(own.irbpnr, left.irbpnr),
                  .iva = held(own.iva, left.iva)};
  return credit;
}

InvoiceLineCredit::Credit InvoiceLineCredit::add(const Return& earlier) {
  const Credit credit = creditOf(earlier);
  quantityReturned_ += earlier.quantity;
  grossReturned_ = cents(grossReturned_ + DecimalMoney::lineTotal(earlier.quantity, earlier.unitPrice));
  discountReturned_ = cents(discountReturned_ + earlier.discount);
  valueReturned_ = cents(valueReturned_ + credit.value);
  taxesReturned_ = {.ice = cents(taxesReturned_.ice + credit.taxes.ice),
                    .irbpnr = cents(taxesReturned_.irbpnr + credit.taxes.irbpnr),
                    .iva = cents(taxesReturned_.iva + credit.taxes.iva)};
  return credit;
}

double InvoiceLineCredit::quantityLeft() const {
  return std::max(0LL, millionths(quantity_) - millionths(quantityReturned_)) / 1e6;
}

double InvoiceLineCredit::valueLeft() const { return std::max(0.0, cents(value_ - valueReturned_)); }

double InvoiceLineCredit::discountLeft() const { return std::max(0.0, cents(discount_ - discountReturned_)); }

DecimalMoney::LineTaxes InvoiceLineCredit::taxesLeft() const {
  const DecimalMoney::LineTaxes left = minus(taxes_, taxesReturned_);
  return {.ice = std::max(0.0, left.ice), .irbpnr = std::max(0.0, left.irbpnr), .iva = std::max(0.0, left.iva)};
}

std::vector<InvoiceLineCredit::Return> InvoiceLineCredit::spread(const Return& whole,
                                                                  const std::vector<double>& quantitiesLeft) {
  std::vector<Return> parts(quantitiesLeft.size(), Return{0, whole.unitPrice, 0});
  long long rest = millionths(whole.quantity);
  double discountLeft = whole.discount;
  for (std::size_t i = 0; i < quantitiesLeft.size() && rest > 0; ++i) {
    const bool last = i + 1 == quantitiesLeft.size();
    const long long share = last ? rest : std::min(rest, millionths(quantitiesLeft[i]));
    if (share == 0) continue;
    rest -= share;
    parts[i].quantity = share / 1e6;
    // The part that ends the return takes what is left of its discount.
    parts[i].discount = last || rest == 0 ? discountLeft : cents(whole.discount * parts[i].quantity / whole.quantity);
    discountLeft = cents(discountLeft - parts[i].discount);
  }
  return parts;
}

}  // namespace tallora
