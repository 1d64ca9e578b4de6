#pragma once

#include "core/json/json_reader.h"

#include <QJsonValue>

namespace tallora {

// A number of a document line or withholding row as the form holds it: what
// the server sent (a JSON number or its machine text, "1.500" being 1.5) or
// the line editor wrote; 0 when it is neither (the checks before sending
// refuse such a line).
inline double documentNumberOr0(const QJsonValue& value) { return json::machineNumber(value).value_or(0); }

}  // namespace tallora
