// Credit notes of one invoice line, checked against whole-number arithmetic
// (hundredths of a unit, thousandths of a dollar, basis points, rounded half up).
#include "core/money/invoice_line_credit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tallora {
namespace {

using Int = std::int64_t;

struct Rates {
  Int ivaBasisPoints = 0;
  Int iceBasisPoints = 0;
  Int irbpnrCentsPerUnit = 0;
};

struct Amounts {
  Int value = 0;
  Int ice = 0;
  Int irbpnr = 0;
  Int iva = 0;
};

Int halfUp(Int numerator, Int denominator) { return (numerator + denominator / 2) / denominator; }

// `hundredths` of a unit at `mills` (thousandths of a dollar), in cents.
Int grossCents(Int hundredths, Int mills) { return halfUp(hundredths * mills, 1000); }

Amounts taxed(Int value, Int hundredths, const Rates& rates) {
  Amounts amounts{.value = value};
  amounts.ice = halfUp(value * rates.iceBasisPoints, 10000);
  amounts.irbpnr = halfUp(hundredths * rates.irbpnrCentsPerUnit, 100);
  amounts.iva = halfUp((value + amounts.ice) * rates.ivaBasisPoints, 10000);
  return amounts;
}

Amounts creditOf(const InvoiceLineCredit::Credit& credit) {
  const auto toCents = [](double amount) { return Int(std::llround(amount * 100)); };
  return {toCents(credit.value), toCents(credit.taxes.ice), toCents(credit.taxes.irbpnr), toCents(credit.taxes.iva)};
}

Amounts minus(const Amounts& a, const Amounts& b) {
  return {a.value - b.value, a.ice - b.ice, a.irbpnr - b.irbpnr, a.iva - b.iva};
}

bool same(const Amounts& a, const Amounts& b) {
  return a.value == b.value && a.ice == b.ice && a.irbpnr == b.irbpnr && a.iva == b.iva;
}

std::string shown(const Amounts& a) {
  return std::to_string(a.value) + "/" + std::to_string(a.ice) + "/" + std::to_string(a.irbpnr) + "/" +
         std::to_string(a.iva);
}

// What a return is worth by its own fields, in cents: its quantity in
// hundredths times its price in millionths of a dollar, rounded half up,
// less its discount. Gives none for a quantity or price of more decimals.
std::optional<Int> byFields(const InvoiceLineCredit::Return& line) {
  const Int hundredths = std::llround(line.quantity * 100);
  const Int micros = std::llround(line.unitPrice * 1e6);
  if (std::abs(line.quantity * 100 - double(hundredths)) > 1e-6 || std::abs(line.unitPrice * 1e6 - double(micros)) > 1e-3) {
    return std::nullopt;
  }
  return halfUp(hundredths * micros, 1000000) - std::llround(line.discount * 100);
}

// Credits a line of `quantity` hundredths at `mills` (thousandths of a
// dollar) less `discount` cents in notes of `parts` hundredths (adding up to
// the line). A note before the last takes its share of the discount and
// returns its own value and taxes, each held to what is left: worth more
// than is left by no more than the cents earlier notes rounded up (the rest
// at the price, less the discount left, less what is left), the difference
// goes in its discount; worth more still it is refused and discounted by
// hand (then taking what is left of the value and each tax). The last is the rest the line offers, whose own fields give what is
// left and which returns what is left of each tax. Before it, the rest with
// only the discount left is fitted the same way, and with none is refused
// while a discount is owed. Gives the first thing that differs, or nothing.
std::optional<std::string> creditedInParts(Int quantity, Int mills, Int discount, const Rates& rates,
                                           const std::vector<Int>& parts) {
  InvoiceLineCredit line(double(quantity) / 100, double(mills) / 1000, double(discount) / 100,
                         {.ivaPercent = double(rates.ivaBasisPoints) / 100,
                          .icePercent = double(rates.iceBasisPoints) / 100,
                          .irbpnrPerUnit = double(rates.irbpnrCentsPerUnit) / 100});
  const Amounts invoiced = taxed(grossCents(quantity, mills) - discount, quantity, rates);
  const double price = double(mills) / 1000;
  Amounts returned;
  Int quantityLeft = quantity;
  Int discountReturned = 0;
  // What the notes have not yet discounted of the line's discount.
  const auto discountLeftOf = [&] { return std::max<Int>(0, discount - discountReturned); };
  const auto note = [](std::size_t k) { return "note " + std::to_string(k + 1) + ": "; };
  for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
    const Amounts left = minus(invoiced, returned);
    const Int share = halfUp(discount * parts[k], quantity);
    const Int excess = grossCents(parts[k], mills) - share - left.value;
    const Int rounded = grossCents(quantityLeft, mills) - discountLeftOf() - left.value;
    const Int carried = excess > 0 && excess <= rounded ? excess : 0;
    InvoiceLineCredit::Return sent = line.fitted({double(parts[k]) / 100, price, double(share) / 100});
    if (std::llround(sent.discount * 100) != share + carried) {
      return note(k) + "discount " + std::to_string(sent.discount) + ", expected " + std::to_string(share + carried);
    }
    if (excess > carried) {
      if (!line.passes(sent)) return note(k) + "passing what is left is not refused";
      sent.discount = double(share + excess) / 100;
    }
    if (line.passes(sent)) return note(k) + "refused";
    // A part that takes all the value left takes all of each tax left too.
    const Int value = *byFields(sent);
    const Amounts own = taxed(value, parts[k], rates);
    const Amounts expected = value > 0 && value == left.value
                                 ? left
                                 : Amounts{value, std::min(own.ice, left.ice), std::min(own.irbpnr, left.irbpnr),
                                           std::min(own.iva, left.iva)};
    const Amounts got = creditOf(line.add(sent));
    if (!same(got, expected)) return note(k) + "credits " + shown(got) + ", expected " + shown(expected);
    returned = {returned.value + got.value, returned.ice + got.ice, returned.irbpnr + got.irbpnr,
                returned.iva + got.iva};
    quantityLeft -= parts[k];
    discountReturned += std::llround(sent.discount * 100);
  }
  const Int discountLeft = discountLeftOf();
  const Amounts left = minus(invoiced, returned);
  const std::size_t last = parts.size() - 1;
  const Int rounded = grossCents(quantityLeft, mills) - discountLeft - left.value;
  const InvoiceLineCredit::Return owed{double(quantityLeft) / 100, price, double(discountLeft) / 100};
  if (rounded >= 0 && byFields(line.fitted(owed)) != left.value) {
    return note(last) + "the rest less the discount left is not fitted to what is left";
  }
  if (line.passes(line.fitted({owed.quantity, price, 0})) != (discountLeft > 0 && rounded + discountLeft > 0)) {
    return note(last) + "the rest without the discount left is " +
           (discountLeft > 0 ? "taken" : "refused");
  }
  const InvoiceLineCredit::Return rest = line.rest();
  if (std::llround(rest.quantity * 100) != parts[last]) return note(last) + "the rest is not the quantity left";
  if (rest.discount < 0 || byFields(rest) != left.value) {
    return note(last) + "the rest's fields give " + std::to_string(byFields(rest).value_or(-1)) + ", " +
           std::to_string(left.value) + " left";
  }
  if (line.passes(rest)) return note(last) + "the rest refused";
  const Amounts got = creditOf(line.add(rest));
  if (!same(got, left)) return note(last) + "credits " + shown(got) + ", expected " + shown(left);
  return std::nullopt;
}

const Rates kRates[] = {{.ivaBasisPoints = 1500},
                        {.ivaBasisPoints = 1500, .iceBasisPoints = 1500, .irbpnrCentsPerUnit = 2},
                        {.ivaBasisPoints = 500, .iceBasisPoints = 1000}};
const Int kMills[] = {33330, 16900, 2150, 1115, 4100, 5};

// Every split of a line into two notes, by the hundredth of a unit.
TEST(InvoiceLineCredit, TwoNotesReturnTheLineExactly) {
  for (const Int quantity : {275, 300, 150, 99}) {
    for (const Int mills : kMills) {
      for (const Rates& rates : kRates) {
        for (Int first = 1; first < quantity; ++first) {
          const auto wrong = creditedInParts(quantity, mills, 0, rates, {first, quantity - first});
          ASSERT_FALSE(wrong) << quantity << " × " << mills << " split at " << first << ": " << *wrong;
        }
      }
    }
  }
}

// Splits into three notes, of lines with and without a discount: the first
// by 0,03 up to 0,60, then by 0,11; the second by the hundredth up to 0,10,
// then by 0,19.
TEST(InvoiceLineCredit, ThreeNotesReturnTheLineExactly) {
  for (const Int quantity : {300, 275}) {
    for (const Int mills : kMills) {
      for (const Int discount : {0, 30}) {
        if (discount > grossCents(quantity, mills) / 2) continue;
        for (const Rates& rates : kRates) {
          for (Int first = 1; first + 1 < quantity; first += first < 60 ? 3 : 11) {
            for (Int second = 1; first + second < quantity; second += second < 10 ? 1 : 19) {
              const auto wrong =
                  creditedInParts(quantity, mills, discount, rates, {first, second, quantity - first - second});
              ASSERT_FALSE(wrong) << quantity << " × " << mills << " − " << discount << " split " << first << "+"
                                  << second << ": " << *wrong;
            }
          }
        }
      }
    }
  }
}

// A discounted line credited in four parts, each with its share of the
// discount, then the rest.
TEST(InvoiceLineCredit, ADiscountedLineCreditedInPartsReturnsWhatItCharged) {
  for (const Int mills : kMills) {
    for (const Int discount : {1, 5, 45}) {
      if (discount > grossCents(300, mills) / 2) continue;
      for (Int first = 1; first < 150; first += 7) {
        for (Int second = 1; first + second < 250; second += 13) {
          const std::vector<Int> parts{first, second, 25, 300 - first - second - 25};
          if (parts.back() <= 0) continue;
          const auto wrong = creditedInParts(300, mills, discount, kRates[1], parts);
          ASSERT_FALSE(wrong) << "3 × " << mills << " − " << discount << " split " << first << "+" << second << ": "
                              << *wrong;
        }
      }
    }
  }
}

// 1,5 × 16,90 after notes of 12,68 and 4,23 leaves 8,44,
// which 0,5 × 16,90 passes by a cent; 2,75 × 33,33 after 36,66 leaves 55,00,
// which 1,65 × 33,33 misses by one.
TEST(InvoiceLineCredit, TheRestIsWorthWhatIsLeftByItsFields) {
  const struct {
    double quantity;
    double price;
    std::vector<double> earlier;
    InvoiceLineCredit::Return rest;
  } cases[] = {
      {1.5, 16.90, {0.75, 0.25}, {0.5, 16.90, 0.01}},
      {2.75, 33.33, {1.10}, {1.65, 33.333, 0}},
      {3, 16.90, {1, 1}, {1, 16.90, 0}},
  };
  for (const auto& c : cases) {
    InvoiceLineCredit line(c.quantity, c.price, 0, {.ivaPercent = 15});
    for (const double quantity : c.earlier) line.add({quantity, c.price, 0});
    const InvoiceLineCredit::Return rest = line.rest();
    EXPECT_EQ(rest.quantity, c.rest.quantity) << c.quantity << " × " << c.price;
    EXPECT_EQ(rest.unitPrice, c.rest.unitPrice) << c.quantity << " × " << c.price;
    EXPECT_EQ(rest.discount, c.rest.discount) << c.quantity << " × " << c.price;
  }
}

// A note that would pass what is left is refused, whatever rounding gave the
// earlier ones, and says by how much; one that passes it only by that
// rounding is fitted to it.
TEST(InvoiceLineCredit, ANoteIsHeldToWhatIsLeft) {
  InvoiceLineCredit line(1.5, 16.90, 0, {.ivaPercent = 15});  // 25,35
  line.add({0.75, 16.90, 0});                                  // 12,68
  EXPECT_EQ(line.valueLeft(), 12.67);
  EXPECT_TRUE(line.passes({0.75, 16.90, 0}));  // 12,68 by its fields
  EXPECT_EQ(line.passingBy({0.75, 16.90, 0}), 0.01);
  EXPECT_EQ(line.fitted({0.75, 16.90, 0}).discount, 0.01);
  EXPECT_EQ(line.fitted({0.75, 16.91, 0}).discount, 0);  // dearer than the invoice: not the rounding
  EXPECT_TRUE(line.passes({0.75, 16.91, 0}));
  EXPECT_FALSE(line.passes({0.75, 16.91, 0.01}));
  EXPECT_TRUE(line.passes({0.76, 16.90, 0}));  // more than the quantity left
  EXPECT_FALSE(line.passes({0.5, 16.90, 0}));
}

// A note naming no line spreads over the lines of its product at its price
// once: each takes what it has left, the last what the others could not,
// and the part that ends the return what is left of its value.
TEST(InvoiceLineCredit, AnUnnamedReturnSpreadsOverTheLinesOnce) {
  const struct {
    InvoiceLineCredit::Return whole;
    std::vector<InvoiceLineCredit::Reach> lines;
    std::vector<std::pair<double, double>> parts;  // quantity and discount of each
  } cases[] = {
      {{1.5, 10, 0.3}, {{1, 10}, {1, 10}}, {{1, 0.2}, {0.5, 0.1}}},
      {{0.5, 10, 0.3}, {{0, 10}, {1, 10}}, {{0, 0}, {0.5, 0.3}}},
      {{3, 10, 0}, {{1, 10}, {1, 10}}, {{1, 0}, {2, 0}}},  // the last takes what the others could not
      {{0.3, 10, 0.1}, {{0.1, 10}, {0.2, 10}, {1, 10}}, {{0.1, 0.03}, {0.2, 0.07}, {0, 0}}},
      // The part that ends the return: what is left of the discount, not its share.
      {{2, 16.90, 0.05}, {{1, 16.90}, {1, 16.90}, {1, 16.90}}, {{1, 0.03}, {1, 0.02}, {0, 0}}},
      // 1,5 × 2,15 is 3,23; three halves, 1,08 each: the last gives back the cent.
      {{1.5, 2.15, 0}, {{0.5, 2.15}, {0.5, 2.15}, {0.5, 2.15}}, {{0.5, 0}, {0.5, 0}, {0.5, 0.01}}},
      // Only the lines at its price; all of them when none is.
      {{1, 10, 0}, {{1, 20}, {1, 10}}, {{0, 0}, {1, 0}}},
      {{1.5, 15, 0}, {{1, 20}, {1, 10}}, {{1, 0}, {0.5, 0}}},
  };
  for (const auto& c : cases) {
    const std::vector<InvoiceLineCredit::Return> parts = InvoiceLineCredit::spread(c.whole, c.lines);
    ASSERT_EQ(parts.size(), c.parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].quantity, c.parts[i].first) << c.whole.quantity << " × " << c.whole.unitPrice << " part " << i;
      EXPECT_EQ(parts[i].discount, c.parts[i].second) << c.whole.quantity << " × " << c.whole.unitPrice << " part " << i;
    }
  }
}

}  // namespace
}  // namespace tallora
