/*
 * Turns loosely typed JSON values into ints and bools without throwing. Numbers go through a
 * truncating reader and text through a digit parser, and `integer` tries them in that order before
 * its fallback.
 */
#include "core/json/lenient_json.h"

#include <cmath>
#include <limits>

namespace tallora::lenient {

std::optional<int> parseInt(const QString& text) {
  QString digits = text.trimmed();
  bool negative = false;
  if (digits.startsWith(u'+') || digits.startsWith(u'-')) {
    negative = digits.startsWith(u'-');
    digits.remove(0, 1);
  }
  int base = 10;
  if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
    base = 16;
    digits.remove(0, 2);
  }
  if (digits.isEmpty()) return std::nullopt;
  // With the sign and prefix already stripped, this refuses a second sign or inner blank: "-0x10"
  // gives -16, "--5" none.
  for (const QChar c : digits) {
    if (base == 10 ? !c.isDigit() : !isxdigit(c.toLatin1())) return std::nullopt;
  }
  bool ok = false;
  const qlonglong magnitude = digits.toLongLong(&ok, base);
  if (!ok) return std::nullopt;
  const qlonglong value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

std::optional<int> truncatedNumber(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = std::trunc(value.toDouble());
  if (std::isnan(number)) return std::nullopt;
  // Clamping comes before the cast because casting an out-of-range double to int is undefined.
  if (number <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (number >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(number);
}

std::optional<int> wholeNumber(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  // Truncating before the range check lets 2147483647.9 pass as 2147483647.
  const double number = std::trunc(value.toDouble());
  if (!std::isfinite(number) || std::fabs(number) > 2147483647.0) return std::nullopt;
  return static_cast<int>(number);
}

// Out-of-range input differs by kind: the number 3000000000 clamps to 2147483647, while the text
// "3000000000" gives `fallback`.
int integer(const QJsonValue& value, int fallback) {
  if (const auto number = truncatedNumber(value)) return *number;
  if (value.isString()) return parseInt(value.toString()).value_or(fallback);
  return fallback;
}

bool flag(const QJsonValue& value) {
  if (value.isBool()) return value.toBool();
  if (value.isString()) return value.toString().trimmed().toLower() != QLatin1String("false");
  return true;
}

}  // namespace tallora::lenient
