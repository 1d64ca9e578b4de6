#include "core/money/decimal_money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace tallora {
namespace {

// Each product is computed on the decimals the numbers stand for and rounded
// half up; the binary product of most of these lies just under the half.
TEST(DecimalMoney, LineTotalsRoundHalfUpOnTheDecimalValues) {
  const struct {
    double quantity;
    double price;
    double total;
  } cases[] = {
      {1.5, 2.15, 3.23},      {0.5, 2.15, 1.08},       {1.5, 0.99, 1.49},     {0.5, 24.99, 12.50},
      {3, 1.1, 3.30},         {0.333333, 3, 1.00},      {0.125, 0.1, 0.01},    {2, 0.005, 0.01},
      {1, 0.004, 0.00},       {9, 12499.99, 112499.91}, {0.1, 0.1, 0.01},      {1e6, 999999.99, 999999990000.00},
      {7, 0, 0},              {-1.5, 2.15, -3.23},     {-2, 2.15, -4.30},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalMoney::lineTotal(c.quantity, c.price), c.total) << c.quantity << " x " << c.price;
  }
  EXPECT_TRUE(std::isinf(DecimalMoney::lineTotal(std::numeric_limits<double>::infinity(), 1)));
}

TEST(DecimalMoney, AmountsRoundHalfUpToTheCent) {
  EXPECT_EQ(DecimalMoney::roundToCents(2.675), 2.68);
  EXPECT_EQ(DecimalMoney::roundToCents(1.005), 1.01);
  EXPECT_EQ(DecimalMoney::roundToCents(0.994999), 0.99);
  EXPECT_EQ(DecimalMoney::roundToCents(99.995), 100.00);
  EXPECT_EQ(DecimalMoney::roundToCents(-1.005), -1.01);
  EXPECT_EQ(DecimalMoney::roundToCents(3.2300000000000004), 3.23);
  EXPECT_EQ(DecimalMoney::roundToCents(12), 12.0);
}

// Cents times basis points (hundredths of a percent), to the cent, halves up:
// the rule computed on integers alone, to hold the money module to.
std::int64_t percentInCents(std::int64_t cents, std::int64_t basisPoints) {
  return (cents * basisPoints + 5000) / 10000;
}

// Every price from $0,01 to $2.000,00 at every IVA rate, alone and on top of
// each ICE rate the sandbox's catalogue charges (alcohol 75 %, cigarettes
// 150 %). In binary an exact half cent such as 4,10 × 15 % = 0,615 lands just
// under the half, and 0,09 + an ICE of 0,01 sums to 0,0999….
TEST(DecimalMoney, LineTaxesMatchTheIntegerRuleOnEveryPriceToTwoThousand) {
  const std::int64_t ivaRates[] = {0, 500, 1200, 1500};
  const std::int64_t iceRates[] = {0, 7500, 15000};
  int wrong = 0;
  for (std::int64_t cents = 1; cents <= 200000; ++cents) {
    const double price = double(cents) / 100;
    for (const std::int64_t ice : iceRates) {
      const std::int64_t iceCents = percentInCents(cents, ice);
      for (const std::int64_t iva : ivaRates) {
        const auto taxes = DecimalMoney::lineTaxes(price, 1, {.ivaPercent = double(iva) / 100, .icePercent = double(ice) / 100});
        const double expectedIce = double(iceCents) / 100;
        const double expectedIva = double(percentInCents(cents + iceCents, iva)) / 100;
        if (taxes.ice == expectedIce && taxes.iva == expectedIva) continue;
        if (++wrong <= 5) {
          ADD_FAILURE() << price << " at ICE " << double(ice) / 100 << " % and IVA " << double(iva) / 100
                        << " %: ICE " << taxes.ice << " (" << expectedIce << "), IVA " << taxes.iva << " ("
                        << expectedIva << ")";
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// A value with more decimals than cents, or past the whole cents a double
// holds exactly, is taken at its decimals too: every thousandth to $10 at
// 1,75 % and 15 %, against thousandths × basis points halved up.
TEST(DecimalMoney, PercentOfAnyValueRoundsItsDecimalsHalfUp) {
  for (std::int64_t mills = 1; mills <= 10000; ++mills) {
    for (const std::int64_t rate : {175, 1500}) {
      const double expected = double((mills * rate + 50000) / 100000) / 100;
      ASSERT_EQ(DecimalMoney::percentOf(double(mills) / 1000, double(rate) / 100), expected) << mills << " " << rate;
    }
  }
  const struct {
    double value;
    double percent;
    double result;
  } cases[] = {
      {4.10, 12.5, 0.51},                            // 0.5125
      {-4.10, 15, -0.62},                            // a line given back
      {999999999999.99, 15, 150000000000.00},        // 149999999999.9985
      {1234567890123.45, 15, 185185183518.52},       // 185185183518.5175
      {869565217391.30, 15, 130434782608.70},        // 130434782608.695
      {33.33, 2.75, 0.92},                           // 0.916575
      {100, 12.34567, 12.35},                        // a rate of more decimals than typed
      {100000, 0.00001, 0.01},                       // the same, where four decimals would give 0
      {0, 15, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(DecimalMoney::percentOf(c.value, c.percent), c.result) << c.value << " " << c.percent;
  EXPECT_TRUE(std::isnan(DecimalMoney::percentOf(std::nan(""), 15)));
  EXPECT_TRUE(std::isinf(DecimalMoney::percentOf(HUGE_VAL, 15)));
}

// The IRBPNR is an amount per unit: 5,5 units at $0,03 are $0,165, $0,17
// (in binary 0,16499…).
TEST(DecimalMoney, IrbpnrIsQuantityTimesTheAmountPerUnitToTheCent) {
  EXPECT_EQ(DecimalMoney::lineTaxes(10, 5.5, {.irbpnrPerUnit = 0.03}).irbpnr, 0.17);
  EXPECT_EQ(DecimalMoney::lineTaxes(10, 0.7, {.irbpnrPerUnit = 0.05}).irbpnr, 0.04);
  EXPECT_EQ(DecimalMoney::lineTaxes(10, 3, {.irbpnrPerUnit = 0.02}).irbpnr, 0.06);
}

// A price from its cost and margin, each typed with up to four decimals:
// ten-thousandths of a dollar × (one million + the margin in ten-thousandths
// of a percent), to the cent, halves up. In binary 0,10 × 1,15 = 0,115 and
// 0,15 × 1,5 = 0,225 land under the half.
TEST(DecimalMoney, APriceFromCostAndMarginRoundsOnceOnTheDecimals) {
  EXPECT_EQ(DecimalMoney::markedUp(0.10, 15), 0.12);
  EXPECT_EQ(DecimalMoney::markedUp(0.15, 50), 0.23);
  EXPECT_EQ(DecimalMoney::markedUp(0.35, 30), 0.46);
  EXPECT_EQ(DecimalMoney::markedUp(0.1049, 0.5), 0.11);  // 0,1054245: rounded once, not cost + rounded margin
  EXPECT_EQ(DecimalMoney::markedUp(12, 0), 12.0);
  EXPECT_TRUE(std::isnan(DecimalMoney::markedUp(1, -5)));
  EXPECT_TRUE(std::isnan(DecimalMoney::markedUp(-1, 5)));

  const auto cents = [](std::int64_t costUnits, std::int64_t marginUnits) {
    return (costUnits * (1000000 + marginUnits) + 50000000) / 100000000;
  };
  int wrong = 0;
  const auto check = [&](std::int64_t cost, std::int64_t margin) {
    const double expected = double(cents(cost, margin)) / 100;
    const double price = DecimalMoney::markedUp(double(cost) / 10000, double(margin) / 10000);
    if (price != expected && ++wrong <= 5) {
      ADD_FAILURE() << double(cost) / 10000 << " at " << double(margin) / 10000 << " %: " << price << " (" << expected << ")";
    }
  };
  // Every cost to $5 at every half percent to 100 %, then costs and margins of four decimals.
  for (std::int64_t cost = 0; cost <= 50000; cost += 100) {
    for (std::int64_t margin = 0; margin <= 1000000; margin += 5000) check(cost, margin);
  }
  for (std::int64_t cost = 1; cost <= 10000; cost += 37) {
    for (std::int64_t margin = 1; margin <= 1000000; margin += 3331) check(cost, margin);
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace tallora
