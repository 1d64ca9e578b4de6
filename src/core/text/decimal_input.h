#pragma once

#include <QString>

#include <optional>

namespace tallora {

// How many digits a typed number may carry: what the document or record that
// receives it can hold. A number with more would be stored, sent or printed
// as another number.
struct DecimalLimits {
  int integerDigits = 12;
  int decimals = 2;
  bool allowNegative = false;
  // A rate: a "%" after the number says what the field already says. Any
  // other field refuses it ("10%" as a tip is not ten dollars).
  bool percent = false;

  // Totals, discounts, payments and tips: the tax authority's 12 whole digits and cents.
  static constexpr DecimalLimits amount() { return {12, 2}; }
  // Unit prices of invoices and related documents.
  static constexpr DecimalLimits unitPrice() { return {12, 6}; }
  // Quantities of a line, of an invoice or of any document made from one:
  // six decimals, as the tax authority's format carries them.
  static constexpr DecimalLimits quantity() { return {12, 6}; }
  // Percentages (tax and retention rates, margins).
  static constexpr DecimalLimits percentage() { return {.integerDigits = 3, .decimals = 4, .percent = true}; }
};

// What one reading of a typed number gave.
struct DecimalReading {
  enum class Status {
    ok,
    empty,
    invalid,
    ambiguous,
    thousandsOrDecimals,
    negative,
    percentSign,
    tooManyIntegers,
    tooManyDecimals,
    tooManyDigits
  };

  Status status = Status::empty;
  double value = 0;  // set when ok
  DecimalLimits limits;
  // The two readings of a text refused as thousandsOrDecimals, as the
  // cashier would type each: "2750" and "2,75" for "2.750".
  QString asThousands;
  QString asDecimals;

  bool ok() const { return status == Status::ok; }
  std::optional<double> number() const { return ok() ? std::optional<double>(value) : std::nullopt; }
  // The Spanish reason for a refusal, to show at the field; empty when ok.
  QString message() const;
};

// Significant digits a double carries exactly: any number typed with at most
// this many reads back as the very digits typed.
inline constexpr int kExactDecimalDigits = 15;

// The one reader of amounts and quantities typed by a user.
//
// Every character is read or the whole text is refused. Blanks around the
// text and a "$" before it are read as nothing; a "%" after it only in a
// percentage field (elsewhere it is refused with its reason). Either "." or
// "," is the decimal separator, since the app writes "12.50" and people in
// Ecuador also type "12,50"; a text with both ("1.234,50", "1,234.50") or
// with a separator twice is refused as ambiguous rather than guessed.
// The app writes thousands with a point ("$1.234,50"), so a point followed
// by exactly three digits after a whole part of one to three digits other
// than 0 ("1.500") may mean fifteen hundred, as may any such separator in a
// field with cents: it is refused as ambiguous where fifteen hundred fits
// the field's whole digits, naming both readings ("Escribe 1500 o 1,5"), and
// read as decimals where it does not. A percentage is never written with
// thousands, so there it always reads as decimals ("2.750" is 2.75 as a rate
// or a margin); "0.125" and "1,5" read, "0,005" in a field with cents has
// too many decimals.
// Words ("nan", "inf"), exponents ("1e309"), signs other than a leading "-"
// (itself refused unless the limits allow negatives), more digits than the
// limits carry and more significant digits than a double holds exactly are
// refused; nothing is ever rounded, cut or otherwise changed.
//   readDecimal("12,5", DecimalLimits::amount()).value == 12.5
//   readDecimal("1.234,50", DecimalLimits::amount()).status == ambiguous
//   readDecimal("10%", DecimalLimits::amount()).status == percentSign
DecimalReading readDecimal(const QString& text, DecimalLimits limits);

// The text a field is filled with for `value`, which readDecimal reads back as
// the very same number: its shortest exact digits without an exponent, at
// least `minDecimals` decimals, and a fourth decimal after exactly three
// behind a whole part other than 0 (1.234 is written "1.2340", never the
// "1.234" the reader would refuse as a possible thousands grouping).
//   decimalFieldText(3, 2) == "3.00", decimalFieldText(0.00001) == "0.00001"
QString decimalFieldText(double value, int minDecimals = 0);

}  // namespace tallora
