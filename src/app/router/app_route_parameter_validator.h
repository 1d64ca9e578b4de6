#pragma once

#include <QString>

#include <optional>

namespace tallora {

// Checks of identifiers in route paths before a page receives them.
class AppRouteParameterValidator {
 public:
  // A UUID with version digit 1–8 and variant digit 8, 9, a or b, hex in
  // either case, the whole text and nothing around it.
  static bool isUuid(const std::optional<QString>& value);
};

}  // namespace tallora
