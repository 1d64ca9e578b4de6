#pragma once

#include <QString>

#include <optional>

namespace tallora {

// A flag as the entities' descriptions write it.
inline QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Absent, empty or only white space.
inline bool isBlank(const std::optional<QString>& value) { return !value || value->trimmed().isEmpty(); }

}  // namespace tallora
