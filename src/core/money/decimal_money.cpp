#include "core/money/decimal_money.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace tallora {
namespace {

// A non-negative decimal: digits (most significant first) times 10^-scale.
// Every double prints in fixed notation within 330 digits, and a product of
// two within twice that.
struct Decimal {
  std::array<signed char, 700> digits;
  int size = 0;
  int scale = 0;
};

// The shortest decimal text that reads back as the same double is the value
// the number stands for.
Decimal decimalOf(double value) {
  char text[400];
  const auto [end, failed] = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::fixed);
  Decimal decimal;
  if (failed != std::errc()) return decimal;
  const char* point = std::find(text, end, '.');
  for (const char* c = text; c != end; ++c) {
    if (*c != '.') decimal.digits[decimal.size++] = static_cast<signed char>(*c - '0');
  }
  decimal.scale = point == end ? 0 : static_cast<int>(end - point - 1);
  return decimal;
}

Decimal multiply(const Decimal& a, const Decimal& b) {
  std::array<int, 700> sum;
  const int size = a.size + b.size;
  std::fill_n(sum.begin(), size, 0);
  for (int i = a.size; i-- > 0;) {
    for (int j = b.size; j-- > 0;) sum[i + j + 1] += a.digits[i] * b.digits[j];
  }
  for (int k = size; k-- > 1;) {
    sum[k - 1] += sum[k] / 10;
    sum[k] %= 10;
  }
  Decimal product;
  product.size = size;
  product.scale = a.scale + b.scale;
  for (int k = 0; k < size; ++k) product.digits[k] = static_cast<signed char>(sum[k]);
  return product;
}

// The sum of two values.
Decimal add(const Decimal& a, const Decimal& b) {
  // Both aligned on the finer scale, one digit of room for the carry.
  const int scale = std::max(a.scale, b.scale);
  const int whole = std::max(a.size - a.scale, b.size - b.scale) + 1;
  Decimal sum;
  sum.size = whole + scale;
  sum.scale = scale;
  std::fill_n(sum.digits.begin(), sum.size, 0);
  for (const Decimal* term : {&a, &b}) {
    const int offset = whole - (term->size - term->scale);
    for (int k = 0; k < term->size; ++k) sum.digits[offset + k] += term->digits[k];
  }
  for (int k = sum.size; k-- > 1;) {
    if (sum.digits[k] < 10) continue;
    sum.digits[k] -= 10;
    ++sum.digits[k - 1];
  }
  return sum;
}

// The value rounded half up to two decimals.
double rounded(const Decimal& value) {
  // The digits down to the second decimal, and whether the first one dropped rounds them up.
  std::array<char, 704> cents;
  int size = value.size - std::max(value.scale - 2, 0);
  std::copy_n(value.digits.begin(), size, cents.begin());
  for (int k = value.scale; k < 2; ++k) cents[size++] = 0;
  if (size < value.size + std::max(2 - value.scale, 0) && value.digits[size] >= 5) {
    int k = size;
    while (k > 0 && cents[k - 1] == 9) cents[--k] = 0;
    if (k == 0) {
      std::copy_backward(cents.begin(), cents.begin() + size, cents.begin() + size + 1);
      cents[0] = 1;
      ++size;
    } else {
      ++cents[k - 1];
    }
  }
  // Up to 15 digits the whole cents are exact in a double, and one division
  // gives the double nearest the decimal; longer ones are read as text.
  if (size <= 15) {
    double whole = 0;
    for (int k = 0; k < size; ++k) whole = whole * 10 + cents[k];
    return whole / 100;
  }
  std::array<char, 708> text;
  int length = 0;
  for (int k = 0; k < size; ++k) {
    if (k == size - 2) text[length++] = '.';
    text[length++] = static_cast<char>('0' + cents[k]);
  }
  double result = 0;
  std::from_chars(text.data(), text.data() + length, result);
  return result;
}

// Most amounts are already whole cents: when `magnitude` (not negative) is
// the double nearest a number of cents, returns that number. Below 10^12 two
// decimals a thousandth apart never read back as the same double, so the
// shortest decimal of such a double is that number of cents, and the digits
// would round it to itself.
std::optional<double> wholeCents(double magnitude) {
  if (!(magnitude < 1e12)) return std::nullopt;
  const double cents = std::round(magnitude * 100);
  if (cents / 100 != magnitude) return std::nullopt;
  return cents;
}

// A rate of at most four decimals (as rates are entered) in ten-thousandths
// of a percent, when `magnitude` (not negative) is one.
std::optional<std::uint64_t> rateUnits(double magnitude) {
  if (!(magnitude < 1e9)) return std::nullopt;
  const double units = std::round(magnitude * 1e4);
  if (units / 1e4 != magnitude) return std::nullopt;
  return static_cast<std::uint64_t>(units);
}

// Whole cents × a rate in ten-thousandths of a percent, to the cent, halves up,
// when the product fits 64 bits and the result is exact in a double.
std::optional<std::uint64_t> centsPercent(std::uint64_t cents, std::uint64_t units) {
  if (units != 0 && cents > std::numeric_limits<std::uint64_t>::max() / units) return std::nullopt;
  const std::uint64_t result = (cents * units + 500000) / 1000000;
  if (result >= 1e15) return std::nullopt;
  return result;
}

// `percent` % of `value` (both not negative), to the cent, halves up.
double percentOfDecimal(const Decimal& value, double percent) {
  Decimal product = multiply(value, decimalOf(percent));
  product.scale += 2;
  return rounded(product);
}

}  // namespace

double DecimalMoney::lineTotal(double quantity, double unitPrice) {
  if (!std::isfinite(quantity * unitPrice)) return quantity * unitPrice;
  double magnitude;
  const double count = std::fabs(quantity);
  const std::optional<double> cents = wholeCents(std::fabs(unitPrice));
  if (cents && count == std::trunc(count) && count <= 1e6 && count * *cents < 1e15) {
    // A whole quantity times whole cents is whole cents, exact in a double.
    magnitude = count * *cents / 100;
  } else {
    magnitude = rounded(multiply(decimalOf(quantity), decimalOf(unitPrice)));
  }
  return std::signbit(quantity) != std::signbit(unitPrice) && magnitude != 0 ? -magnitude : magnitude;
}

double DecimalMoney::roundToCents(double amount) {
  if (!std::isfinite(amount)) return amount;
  const double magnitude = wholeCents(std::fabs(amount)) ? std::fabs(amount) : rounded(decimalOf(amount));
  return std::signbit(amount) && magnitude != 0 ? -magnitude : magnitude;
}

bool DecimalMoney::fitsAmount(double amount) {
  return std::isfinite(amount) && std::fabs(roundToCents(amount)) <= kLargestAmount;
}

double DecimalMoney::percentOf(double value, double percent) {
  if (!std::isfinite(value * percent)) return value * percent / 100;
  const double base = std::fabs(value);
  const double rate = std::fabs(percent);
  double magnitude;
  const std::optional<double> cents = wholeCents(base);
  const std::optional<std::uint64_t> units = rateUnits(rate);
  const std::optional<std::uint64_t> result =
      cents && units ? centsPercent(static_cast<std::uint64_t>(*cents), *units) : std::nullopt;
  if (result) {
    magnitude = static_cast<double>(*result) / 100;
  } else {
    magnitude = percentOfDecimal(decimalOf(base), rate);
  }
  return std::signbit(value) != std::signbit(percent) && magnitude != 0 ? -magnitude : magnitude;
}

double DecimalMoney::markedUp(double cost, double marginPercent) {
  if (!(cost >= 0) || !(marginPercent >= 0) || !std::isfinite(cost) || !std::isfinite(marginPercent)) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  const Decimal exactCost = decimalOf(cost);
  Decimal margin = multiply(exactCost, decimalOf(marginPercent));
  margin.scale += 2;
  return rounded(add(exactCost, margin));
}

DecimalMoney::LineTaxes DecimalMoney::lineTaxes(double value, double quantity, const LineRates& rates) {
  LineTaxes taxes;
  taxes.ice = percentOf(value, rates.icePercent);
  taxes.irbpnr = lineTotal(quantity, rates.irbpnrPerUnit);
  // The IVA is charged on the value and its ICE added as decimals: their
  // binary sum (0.09 + 0.01 = 0.09999…) can sit under a half cent the decimals reach.
  const double base = std::fabs(value);
  const double ice = std::fabs(taxes.ice);
  const double rate = std::fabs(rates.ivaPercent);
  const std::optional<double> baseCents = wholeCents(base);
  const std::optional<double> iceCents = wholeCents(ice);
  double magnitude;
  if (baseCents && iceCents) {
    magnitude = percentOf((*baseCents + *iceCents) / 100, rate);
  } else if (std::isfinite(base + ice) && std::isfinite(rate)) {
    magnitude = percentOfDecimal(add(decimalOf(base), decimalOf(ice)), rate);
  } else {
    magnitude = (base + ice) * rate / 100;
  }
  taxes.iva = std::signbit(value) != std::signbit(rates.ivaPercent) && magnitude != 0 ? -magnitude : magnitude;
  return taxes;
}

}  // namespace tallora
