#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace tallora::lenient {

// A whole number written as text: blanks around it, an optional sign, then
// decimal digits or hexadecimal digits after "0x". None when it does not parse
// or does not fit an int.
std::optional<int> parseInt(const QString& text);

// A JSON number as an int, truncated toward zero (clamped to the int range);
// none for any other value.
std::optional<int> truncatedNumber(const QJsonValue& value);

}  // namespace tallora::lenient
