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

  // Totals, discounts, payments and tips: the tax authority's 12 whole digits and cents.
  static constexpr DecimalLimits amount() { return {12, 2}; }
  // Unit prices of invoices and related documents.
  static constexpr DecimalLimits unitPrice() { return {12, 6}; }
  // Quantities of a line, of an invoice or of any document made from one:
  // six decimals, as the tax authority's format carries them.
  static constexpr DecimalLimits quantity() { return {12, 6}; }
  // Percentages (tax and retention rates, margins).
  static constexpr DecimalLimits percentage() { return {3, 4}; }
};

// What one reading of a typed number gave.
struct DecimalReading {
  enum class Status { ok, empty, invalid, ambiguous, negative, tooManyIntegers, tooManyDecimals };

  Status status = Status::empty;
  double value = 0;  // set when ok
  DecimalLimits limits;

  bool ok() const { return status == Status::ok; }
  std::optional<double> number() const { return ok() ? std::optional<double>(value) : std::nullopt; }
  // The Spanish reason for a refusal, to show at the field; empty when ok.
  QString message() const;
};

// The one reader of amounts and quantities typed by a user.
//
// Blanks around the text, a "$" before it and a "%" after it are ignored.
// Either "." or "," is the decimal separator, since the app writes "12.50"
// and people in Ecuador also type "12,50"; a text with both ("1.234,50",
// "1,234.50") or with a separator twice, and in a field with cents a
// separator followed by three digits ("1.500"), cannot be told apart from a
// thousands grouping and is refused as ambiguous rather than guessed. Words
// ("nan", "inf"), exponents ("1e309"), signs other than a leading "-" (itself
// refused unless the limits allow negatives) and more digits than the limits
// carry are refused; nothing is ever rounded, cut or otherwise changed.
//   readDecimal("12,5", DecimalLimits::amount()).value == 12.5
//   readDecimal("1.234,50", DecimalLimits::amount()).status == ambiguous
DecimalReading readDecimal(const QString& text, DecimalLimits limits);

}  // namespace tallora
