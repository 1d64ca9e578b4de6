#pragma once

#include "core/text/decimal_input.h"
#include "features/billing/invoice/domain/entities/pos_item.h"

#include <QString>

#include <optional>

namespace tallora {

// The numbers a cashier types at the point of sale (quantities, prices, the
// tip, the term), read by the app's one reader of typed numbers: blanks and a
// "$" are ignored, "," or "." is the decimal point, and anything that is not
// a plain finite number within the field's digits ("inf", "nan", "1e999", "",
// "abc", "1.234,50") is none, so it is refused like any other invalid text
// and never reaches the sale. A leading "-" is read, for the callers to
// refuse with their own words.
std::optional<double> parsePosDecimal(const QString& text, DecimalLimits limits = DecimalLimits::amount());
// Whole days of a payment term: digits only, none otherwise.
std::optional<int> parsePosTerm(const QString& text);

// A sale line's number as the cashier typed it: the number, or why the field
// refuses the text (shown under the field).
struct PosLineNumber {
  std::optional<double> value;
  QString reason;
};
// A line's unit price: 0 or more, with the digits an invoice line carries.
// Every place that edits a price reads it here, so a text is taken or refused
// the same way wherever it is typed ("1234,50" is 1234.5; "1.234,50" is
// refused, never read as 1.2345 or 1234.5).
PosLineNumber readPosUnitPrice(const QString& text);
// A line's quantity: above 0, with the digits an invoice line carries.
PosLineNumber readPosQuantity(const QString& text);
// The same, also refused when `line` at that price or quantity would not fit
// an invoice's amounts (posLineRefusal).
PosLineNumber readPosUnitPrice(const QString& text, const PosItem& line);
PosLineNumber readPosQuantity(const QString& text, const PosItem& line);

// Two line quantities added (or one taken from the other with a negative
// `b`) as the decimals they are, six at most as a line carries them: 0.7 and
// 0.1 make 0.8, never the binary 0.7999999999999999 no invoice line carries.
double posQuantitySum(double a, double b);

// The text a line's number is edited from: every digit it carries, and at
// least two decimals (3 gives "3.00", 0.8929 gives "0.8929", 1.234 gives
// "1.2340", 123456789012.005 gives "123456789012.0050"), so that saving an
// untouched field never changes the line.
QString posUnitPriceText(double price);
// A whole quantity without decimals ("2"), any other as a price is written
// ("1.50", "0.125").
QString posQuantityText(double quantity);

}  // namespace tallora
