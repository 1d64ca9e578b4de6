// Credit notes of one invoice line, checked against whole-number arithmetic
// (hundredths of a unit, thousandths of a dollar, basis points, rounded half up).
#include "core/money/invoice_line_credit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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

std::string shown(const Amounts& a) {
  return std::to_string(a.value) + "/" + std::to_string(a.ice) + "/" + std::to_string(a.irbpnr) + "/" +
         std::to_string(a.iva);
}

// Credits a line of `quantity` hundredths at `mills` in notes of `parts`
// hundredths (adding up to the line): a note before the last returns its
// own value and taxes, each held to what is left; the last what is left of
// each. Gives the first note that differs, or nothing.
std::optional<std::string> creditedInParts(Int quantity, Int mills, const Rates& rates, const std::vector<Int>& parts) {
  InvoiceLineCredit line(double(quantity) / 100, double(mills) / 1000, 0,
                         {.ivaPercent = double(rates.ivaBasisPoints) / 100,
                          .icePercent = double(rates.iceBasisPoints) / 100,
                          .irbpnrPerUnit = double(rates.irbpnrCentsPerUnit) / 100});
  const Amounts invoiced = taxed(grossCents(quantity, mills), quantity, rates);
  Amounts returned;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const Amounts left{invoiced.value - returned.value, invoiced.ice - returned.ice,
                       invoiced.irbpnr - returned.irbpnr, invoiced.iva - returned.iva};
    Amounts expected = left;
    InvoiceLineCredit::Return note{double(parts[k]) / 100, double(mills) / 1000, 0};
    if (k + 1 < parts.size()) {
      // A note worth more than is left (0,005 a unit) is refused; discounted
      // down to what is left, it goes.
      const Int own = grossCents(parts[k], mills);
      if (own > left.value) {
        if (!line.passes(note)) return "note " + std::to_string(k + 1) + " passing what is left is not refused";
        note.discount = double(own - left.value) / 100;
      }
      const Int value = std::min(own, left.value);
      const Amounts taxes = taxed(value, parts[k], rates);
      expected = {value, std::min(taxes.ice, left.ice), std::min(taxes.irbpnr, left.irbpnr),
                  std::min(taxes.iva, left.iva)};
    }
    if (line.passes(note)) return "note " + std::to_string(k + 1) + " refused";
    const Amounts got = creditOf(line.add(note));
    if (got.value != expected.value || got.ice != expected.ice || got.irbpnr != expected.irbpnr ||
        got.iva != expected.iva) {
      return "note " + std::to_string(k + 1) + " credits " + shown(got) + ", expected " + shown(expected);
    }
    returned = {returned.value + got.value, returned.ice + got.ice, returned.irbpnr + got.irbpnr,
                returned.iva + got.iva};
  }
  if (returned.value != invoiced.value || returned.ice != invoiced.ice || returned.irbpnr != invoiced.irbpnr ||
      returned.iva != invoiced.iva) {
    return "returned " + shown(returned) + " of " + shown(invoiced);
  }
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
          const auto wrong = creditedInParts(quantity, mills, rates, {first, quantity - first});
          ASSERT_FALSE(wrong) << quantity << " × " << mills << " split at " << first << ": " << *wrong;
        }
      }
    }
  }
}

// Splits into three notes: the first by 0,03 up to 0,60, then by 0,11; the
// second by the hundredth up to 0,10, then by 0,19.
TEST(InvoiceLineCredit, ThreeNotesReturnTheLineExactly) {
  for (const Int quantity : {300, 275}) {
    for (const Int mills : kMills) {
      for (const Rates& rates : kRates) {
        for (Int first = 1; first + 1 < quantity; first += first < 60 ? 3 : 11) {
          for (Int second = 1; first + second < quantity; second += second < 10 ? 1 : 19) {
            const auto wrong = creditedInParts(quantity, mills, rates, {first, second, quantity - first - second});
            ASSERT_FALSE(wrong) << quantity << " × " << mills << " split " << first << "+" << second << ": " << *wrong;
          }
        }
      }
    }
  }
}

// The cases: 2,75 × 33,33 (91,66 and 13,75 of IVA) credited 1,10 and
// the rest; 3 × 16,90 (50,70 and 7,61) in three notes of one, the last
// carrying the remainder.
TEST(InvoiceLineCredit, TheNoteThatCompletesALineCarriesTheRemainder) {
  InvoiceLineCredit bottles(2.75, 33.33, 0, {.ivaPercent = 15});
  EXPECT_EQ(creditOf(bottles.add({1.10, 33.33, 0})).value, 3666);
  const InvoiceLineCredit::Credit rest = bottles.creditOf({1.65, 33.33, 0});
  EXPECT_EQ(rest.value, 55.00);  // 1,65 × 33,33 alone is 54,99
  EXPECT_EQ(rest.taxes.iva, 8.25);

  InvoiceLineCredit shirts(3, 16.90, 0, {.ivaPercent = 15});
  for (const double iva : {2.54, 2.54, 2.53}) {
    const InvoiceLineCredit::Credit credit = shirts.add({1, 16.90, 0});
    EXPECT_EQ(credit.value, 16.90);
    EXPECT_EQ(credit.taxes.iva, iva);
  }
  EXPECT_EQ(shirts.quantityLeft(), 0);
  EXPECT_EQ(shirts.valueLeft(), 0);
}

// A note that would pass what is left is refused, whatever rounding gave
// the earlier ones; the rest at another price is an ordinary note.
TEST(InvoiceLineCredit, ANoteIsHeldToWhatIsLeft) {
  InvoiceLineCredit line(1.5, 16.90, 0, {.ivaPercent = 15});  // 25,35
  line.add({0.75, 16.90, 0});                                  // 12,68
  EXPECT_EQ(line.valueLeft(), 12.67);
  EXPECT_FALSE(line.passes({0.75, 16.90, 0}));  // the rest: 12,67
  EXPECT_EQ(line.creditOf({0.75, 16.90, 0}).value, 12.67);
  EXPECT_TRUE(line.passes({0.75, 16.91, 0}));   // 12,68 of the 12,67 left
  EXPECT_FALSE(line.passes({0.75, 16.91, 0.01}));
  EXPECT_TRUE(line.passes({0.76, 16.90, 0}));   // more than the quantity left
  EXPECT_FALSE(line.passes({0.5, 16.90, 0}));

  // A line discounted on the invoice: the rest discounts what the notes did not.
  InvoiceLineCredit discounted(2, 10, 1.5, {.ivaPercent = 15});  // 18,50
  discounted.add({1, 10, 0.5});
  EXPECT_EQ(discounted.discountLeft(), 1.0);
  EXPECT_EQ(discounted.creditOf({1, 10, discounted.discountLeft()}).value, 9.0);
}

// A note naming no line spreads over the lines of its product once: each
// takes what it has left, the last what the others could not.
TEST(InvoiceLineCredit, AnUnnamedReturnSpreadsOverTheLinesOnce) {
  const struct {
    InvoiceLineCredit::Return whole;
    std::vector<double> left;
    std::vector<std::pair<double, double>> parts;  // quantity and discount of each
  } cases[] = {
      {{1.5, 10, 0.3}, {1, 1}, {{1, 0.2}, {0.5, 0.1}}},
      {{0.5, 10, 0.3}, {0, 1}, {{0, 0}, {0.5, 0.3}}},
      {{3, 10, 0}, {1, 1}, {{1, 0}, {2, 0}}},           // the last takes what the others could not
      {{0.3, 10, 0.1}, {0.1, 0.2, 1}, {{0.1, 0.03}, {0.2, 0.07}, {0, 0}}},
  };
  for (const auto& c : cases) {
    const std::vector<InvoiceLineCredit::Return> parts = InvoiceLineCredit::spread(c.whole, c.left);
    ASSERT_EQ(parts.size(), c.parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_EQ(parts[i].quantity, c.parts[i].first) << c.whole.quantity << " part " << i;
      EXPECT_EQ(parts[i].discount, c.parts[i].second) << c.whole.quantity << " part " << i;
    }
  }
}

}  // namespace
}  // namespace tallora
