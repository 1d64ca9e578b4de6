#pragma once

#include "core/text/decimal_input.h"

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

}  // namespace tallora
