#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace tallora::lenient {

// Tolerant readers for servers that send numbers and flags as text. None of
// them fails: a value they cannot read gives their fallback.

// A whole number written as text: blanks around it, an optional sign, then
// decimal digits or hexadecimal digits after "0x". None when it does not parse
// or does not fit an int.
std::optional<int> parseInt(const QString& text);

// A JSON number as an int, truncated toward zero (clamped to the int range);
// none for any other value.
std::optional<int> truncatedNumber(const QJsonValue& value);

// A JSON number truncated toward zero when it fits an int; none for a number
// beyond that range and for any other value.
std::optional<int> wholeNumber(const QJsonValue& value);

// A number (truncated, clamped) or a text `parseInt` reads; the fallback for
// anything else.
int integer(const QJsonValue& value, int fallback);

// True unless the value says false: a JSON false or the text "false" in any
// case with blanks around it. Absent, null and anything else read as true.
bool flag(const QJsonValue& value);

}  // namespace tallora::lenient
