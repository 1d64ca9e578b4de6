#include "core/money/decimal_money.h"

#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
}  // namespace tallora
