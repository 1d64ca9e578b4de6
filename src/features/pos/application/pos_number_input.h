#pragma once

#include <QString>

#include <optional>

namespace tallora {

// The numbers a cashier types at the point of sale (quantities, prices, the
// tip, the term). Blanks around the text are ignored, a "$" is dropped and a
// comma is read as the decimal point. Anything that is not a plain finite
// number ("inf", "nan", "1e999", "", "abc") is none, so it is refused like
// any other invalid text and never reaches the sale.
std::optional<double> parsePosDecimal(const QString& text);
// Whole days of a payment term: digits only, none otherwise.
std::optional<int> parsePosTerm(const QString& text);

}  // namespace tallora
