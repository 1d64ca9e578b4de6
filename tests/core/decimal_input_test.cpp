#include "core/text/decimal_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tallora {
namespace {

using Status = DecimalReading::Status;

// What every amount and quantity field accepts and refuses, read as typed.
TEST(DecimalInput, ReadsPlainNumbersAndRefusesEverythingElseUnchanged) {
  const DecimalLimits amount = DecimalLimits::amount();
  const DecimalLimits price = DecimalLimits::unitPrice();
  const DecimalLimits quantity = DecimalLimits::quantity();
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
      {"12%", DecimalLimits{.integerDigits = 10, .decimals = 4, .percent = true}, Status::ok, 12},
      {".5", amount, Status::ok, 0.5},
      {"5.", amount, Status::ok, 5},
      {"0", amount, Status::ok, 0},
      {"000123.4", amount, Status::ok, 123.4},
      {"999999999999.99", amount, Status::ok, 999999999999.99},
      {"0.123456", price, Status::ok, 0.123456},
      {"1,234", price, Status::ok, 1.234},  // a comma groups nothing in the app's writing
      {"0.8929", price, Status::ok, 0.8929},
      {"0.125", quantity, Status::ok, 0.125},
      {"00.500", price, Status::ok, 0.5},
      {".125", price, Status::ok, 0.125},
      {"1,5", quantity, Status::ok, 1.5},
      {"1500", price, Status::ok, 1500},
      {"1.2340", price, Status::ok, 1.234},
      {"123456789012,005", price, Status::ok, 123456789012.005},
      {"123456789012.0050", price, Status::ok, 123456789012.005},
      {"0.000001", price, Status::ok, 0.000001},
      {"2.50", DecimalLimits{12, 1}, Status::ok, 2.5},
      // Three digits after the separator where fifteen hundred cannot be meant.
      {"2.750", DecimalLimits::percentage(), Status::ok, 2.75},
      {"2,750", DecimalLimits::percentage(), Status::ok, 2.75},
      {"100.000", DecimalLimits::percentage(), Status::ok, 100},
      {"999.999", DecimalLimits{5, 6}, Status::ok, 999.999},
      {"0.500", amount, Status::ok, 0.5},
      {"1234,500", amount, Status::ok, 1234.5},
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
      // A "%" is no amount, price or quantity: "10%" is not ten dollars.
      {"10%", amount, Status::percentSign, 0},
      {"1 %", amount, Status::percentSign, 0},
      {"12.50%", price, Status::percentSign, 0},
      {"2%", quantity, Status::percentSign, 0},
      {"%", amount, Status::percentSign, 0},
      {"1.234,50", amount, Status::ambiguous, 0},
      {"1,234.50", amount, Status::ambiguous, 0},
      {"1.2.3", amount, Status::ambiguous, 0},
      {"1.500", amount, Status::thousandsOrDecimals, 0},  // one and a half, or fifteen hundred?
      {"1.500", DecimalLimits{12, 0}, Status::thousandsOrDecimals, 0},
      {"1,500", amount, Status::thousandsOrDecimals, 0},
      {"12.345", amount, Status::thousandsOrDecimals, 0},
      // The app writes thousands with a point, whatever decimals a field takes.
      {"1.500", price, Status::thousandsOrDecimals, 0},
      {"1.234", quantity, Status::thousandsOrDecimals, 0},
      {"01.500", price, Status::thousandsOrDecimals, 0},
      {"-2.125", DecimalLimits{12, 6, true}, Status::thousandsOrDecimals, 0},
      {"99.999", DecimalLimits{5, 6}, Status::thousandsOrDecimals, 0},  // 99999 fits five whole digits
      // More than a double holds exactly would be kept as another number.
      {"12345678901.004999", price, Status::tooManyDigits, 0},
      {"123456789012.004999", price, Status::tooManyDigits, 0},
      {"1234567890123.4567", DecimalLimits{15, 6}, Status::tooManyDigits, 0},
      {"100000000000.000001", price, Status::tooManyDigits, 0},
      {"12.3456", amount, Status::tooManyDecimals, 0},
      {"0.1234567", price, Status::tooManyDecimals, 0},
      {"2.5", DecimalLimits{12, 0}, Status::tooManyDecimals, 0},
      {"0,005", amount, Status::tooManyDecimals, 0},
      {"0.005", amount, Status::tooManyDecimals, 0},
      {"1234.567", amount, Status::tooManyDecimals, 0},
      {"2750", DecimalLimits::percentage(), Status::tooManyIntegers, 0},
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
  EXPECT_EQ(readDecimal(QStringLiteral("0,005"), DecimalLimits::amount()).message(), "Admite hasta 2 decimales");
  EXPECT_EQ(readDecimal(QStringLiteral("10%"), DecimalLimits::amount()).message(), "Escribe solo el número, sin %");
  EXPECT_EQ(readDecimal(QStringLiteral("12345678901.004999"), DecimalLimits::unitPrice()).message(),
            "Admite hasta 15 cifras en total");
}

// A text that may group thousands is answered with its own two readings, as
// they are typed.
TEST(DecimalInput, AThousandsOrDecimalsRefusalNamesBothReadingsOfWhatWasTyped) {
  const struct {
    const char* typed;
    DecimalLimits limits;
    const char* message;
  } cases[] = {
      {"1.500", DecimalLimits::unitPrice(), "Escribe 1500 o 1,5"},
      {"2.750", DecimalLimits::amount(), "Escribe 2750 o 2,75"},
      {"2,125", DecimalLimits::amount(), "Escribe 2125 o 2,125"},
      {"12.345", DecimalLimits::quantity(), "Escribe 12345 o 12,345"},
      {"007.000", DecimalLimits::amount(), "Escribe 7000 o 7"},
      {"-3.050", DecimalLimits{12, 6, true}, "Escribe -3050 o -3,05"},
  };
  for (const auto& c : cases) {
    const DecimalReading reading = readDecimal(QString::fromUtf8(c.typed), c.limits);
    ASSERT_EQ(reading.status, Status::thousandsOrDecimals) << c.typed;
    EXPECT_EQ(reading.message(), QString::fromUtf8(c.message)) << c.typed;
  }
}

// Whatever a field takes is kept as the very digits typed: read, written back
// for the field and read again, a number never moves. The whole parts span
// every length a price or quantity takes, each with every count of decimals
// that keeps it within what a double holds.
TEST(DecimalInput, WhatAFieldTakesIsKeptAndWrittenBackDigitForDigit) {
  const DecimalLimits limits{12, 6};
  for (int wholeDigits = 1; wholeDigits <= limits.integerDigits; ++wholeDigits) {
    const QString whole = QStringLiteral("987654321987").right(wholeDigits);
    for (int decimals = 1; decimals <= std::min(limits.decimals, kExactDecimalDigits - wholeDigits); ++decimals) {
      for (int step = 0; step < 400; ++step) {
        // Fractions spread over the whole range, ending in a digit other than 0.
        const qint64 span = qint64(std::pow(10, decimals));
        qint64 fraction = (step * 7919LL * (span / 400 + 1)) % span;
        if (fraction % 10 == 0) fraction += 7;
        const QString digits = QStringLiteral("%1").arg(fraction, decimals, 10, QChar(u'0'));
        // Three decimals are typed after a comma: after a point they may group thousands.
        const QString typed = whole + (decimals == 3 ? u',' : u'.') + digits;
        const DecimalReading reading = readDecimal(typed, limits);
        ASSERT_TRUE(reading.ok()) << typed.toStdString();
        const QString written = decimalFieldText(reading.value);
        EXPECT_EQ(written, whole + u'.' + digits + (decimals == 3 ? QStringLiteral("0") : QString()))
            << typed.toStdString();
        EXPECT_EQ(readDecimal(written, limits).value, reading.value) << typed.toStdString();
      }
    }
  }
}

// A point before three digits after a whole part of one to three digits is
// asked where the thousands it may group fit the field, and read as decimals
// where they do not and in any percentage: every such text, in a field of each kind.
TEST(DecimalInput, APointBeforeThreeDigitsIsAskedOnlyWhereThousandsFit) {
  for (int whole : {1, 2, 9, 10, 99, 100, 999}) {
    for (int fraction = 0; fraction < 1000; ++fraction) {
      const QString typed = QStringLiteral("%1.%2").arg(whole).arg(fraction, 3, 10, QChar(u'0'));
      // A percentage has no thousands, whatever whole digits it takes (a product's margin takes ten).
      for (const DecimalLimits percentage : {DecimalLimits::percentage(), DecimalLimits{.integerDigits = 10, .decimals = 4, .percent = true}}) {
        const DecimalReading rate = readDecimal(typed, percentage);
        ASSERT_TRUE(rate.ok()) << typed.toStdString();
        ASSERT_EQ(rate.value, (whole * 1000 + fraction) / 1000.0) << typed.toStdString();
      }
      ASSERT_EQ(readDecimal(typed, DecimalLimits::amount()).status, Status::thousandsOrDecimals) << typed.toStdString();
      ASSERT_EQ(readDecimal(typed, DecimalLimits::unitPrice()).status, Status::thousandsOrDecimals)
          << typed.toStdString();
    }
  }
}

TEST(DecimalInput, AFieldIsFilledWithTextItReadsBack) {
  const struct {
    double value;
    int minDecimals;
    const char* text;
  } cases[] = {
      {3, 2, "3.00"},       {3, 0, "3"},         {0.00001, 0, "0.00001"}, {1.234, 0, "1.2340"},
      {0.125, 0, "0.125"},  {-2.5, 0, "-2.5"},   {-0.0, 0, "0"},          {1e15, 0, "1000000000000000"},
      {1.5, 3, "1.5000"},   {12.5, 2, "12.50"},  {0.1 + 0.2, 0, "0.30000000000000004"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decimalFieldText(c.value, c.minDecimals), QString::fromLatin1(c.text)) << c.text;
  }
}

}  // namespace
}  // namespace tallora
