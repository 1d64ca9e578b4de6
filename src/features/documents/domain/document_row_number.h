#pragma once

#include "core/json/json_reader.h"
#include "core/text/decimal_input.h"

#include <QJsonValue>

#include <cmath>

namespace tallora {

// A number of a document line or withholding row as the form holds it: a
// JSON number as it is, a text through the reader of typed numbers; 0 when
// it is neither (the checks before sending refuse such a line).
inline double documentNumberOr0(const QJsonValue& value) {
  if (value.isDouble()) return std::isfinite(value.toDouble()) ? value.toDouble() : 0;
  const DecimalReading reading =
      readDecimal(json::textForm(value), DecimalLimits{.integerDigits = 15, .decimals = 6, .allowNegative = true});
  return reading.ok() ? reading.value : 0;
}

}  // namespace tallora
