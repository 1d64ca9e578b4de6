#include "app/router/app_route_parameter_validator.h"

#include <QRegularExpression>

namespace tallora {

bool AppRouteParameterValidator::isUuid(const std::optional<QString>& value) {
  // Anchored at the very end: a bare "$" would also accept a trailing newline.
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
      QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[1-8][0-9a-fA-F]{3}-[89abAB][0-9a-fA-F]{3}-[0-9a-fA-F]{12}")));
  return value && pattern.match(*value).hasMatch();
}

}  // namespace tallora
