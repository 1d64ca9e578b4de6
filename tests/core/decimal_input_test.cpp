#include "core/text/decimal_input.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

using Status = DecimalReading::Status;

// What every amount and quantity field accepts and refuses, read as typed.
TEST(DecimalInput, ReadsPlainNumbersAndRefusesEverythingElseUnchanged) {
  const DecimalLimits amount = DecimalLimits::amount();
  const DecimalLimits price = DecimalLimits::unitPrice();
  const struct {
    const char* typed;
    DecimalLimits limits;
    Status status;
    double value;
  } cases[] = {
      // Read
      {"12", amount, Status::ok, 12},
      {" 12,5 ", amount, Status::ok, 12.5},
      {"12.50", amount, Status::ok, 12.5},
      {"$ 3.25", amount, Status::ok, 3.25},
      {"1.75 %", DecimalLimits::percentage(), Status::ok, 1.75},
      {".5", amount, Status::ok, 0.5},
      {"5.", amount, Status::ok, 5},
      {"0", amount, Status::ok, 0},
      {"000123.4", amount, Status::ok, 123.4},
      {"999999999999.99", amount, Status::ok, 999999999999.99},
      {"0.123456", price, Status::ok, 0.123456},
      {"1,234", price, Status::ok, 1.234},  // a price with decimals to spare: the app's own "."/","
      {"2.50", DecimalLimits{12, 1}, Status::ok, 2.5},
      {"-3", DecimalLimits{12, 2, true}, Status::ok, -3},
      // Refused
      {"", amount, Status::empty, 0},
      {"  $ ", amount, Status::empty, 0},
      {"nan", amount, Status::invalid, 0},
      {"inf", amount, Status::invalid, 0},
      {"-inf", amount, Status::invalid, 0},
      {"1e309", amount, Status::invalid, 0},
      {"1e3", amount, Status::invalid, 0},
      {"2.5o", amount, Status::invalid, 0},
      {"abc", amount, Status::invalid, 0},
      {"+3", amount, Status::invalid, 0},
      {"1 000", amount, Status::invalid, 0},
      {".", amount, Status::invalid, 0},
      {"-", amount, Status::invalid, 0},
      {"-1", amount, Status::negative, 0},
      {"-0", amount, Status::negative, 0},
      {"1.234,50", amount, Status::ambiguous, 0},
      {"1,234.50", amount, Status::ambiguous, 0},
      {"1.2.3", amount, Status::ambiguous, 0},
      {"1.500", amount, Status::ambiguous, 0},  // one and a half, or fifteen hundred?
      {"1.500", DecimalLimits{12, 0}, Status::ambiguous, 0},
      {"12.345", amount, Status::ambiguous, 0},
      {"12.3456", amount, Status::tooManyDecimals, 0},
      {"0.1234567", price, Status::tooManyDecimals, 0},
      {"2.5", DecimalLimits{12, 0}, Status::tooManyDecimals, 0},
      {"14197530736419751936", amount, Status::tooManyIntegers, 0},
      {"1000000000000", amount, Status::tooManyIntegers, 0},
      {"99999999999", DecimalLimits{10, 4}, Status::tooManyIntegers, 0},
  };
  for (const auto& c : cases) {
    const DecimalReading reading = readDecimal(QString::fromUtf8(c.typed), c.limits);
    EXPECT_EQ(reading.status, c.status) << c.typed;
    if (c.status == Status::ok) {
      EXPECT_EQ(reading.value, c.value) << c.typed;
      EXPECT_TRUE(reading.message().isEmpty()) << c.typed;
    } else {
      EXPECT_FALSE(reading.number()) << c.typed;
      EXPECT_FALSE(reading.message().isEmpty()) << c.typed;
    }
  }
}

TEST(DecimalInput, ARefusalSaysWhatTheFieldCarries) {
  EXPECT_EQ(readDecimal(QStringLiteral("12.3456"), DecimalLimits::amount()).message(), "Admite hasta 2 decimales");
  EXPECT_EQ(readDecimal(QStringLiteral("1e309"), DecimalLimits::amount()).message(),
            "Ingresa un número, por ejemplo 12.50");
  EXPECT_EQ(readDecimal(QStringLiteral("1234567890123"), DecimalLimits::amount()).message(),
            "Admite hasta 12 cifras enteras");
  EXPECT_EQ(readDecimal(QStringLiteral("-1"), DecimalLimits::amount()).message(), "No puede ser negativo");
}

}  // namespace
}  // namespace tallora
