#include "features/pos/application/pos_number_input.h"

#include <QRegularExpression>

namespace tallora {

std::optional<double> parsePosDecimal(const QString& text, DecimalLimits limits) {
  limits.allowNegative = true;
  return readDecimal(text, limits).number();
}

std::optional<int> parsePosTerm(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("^\\d{1,6}$"));
  const QString plain = text.trimmed();
  if (!digits.match(plain).hasMatch()) return std::nullopt;
  return plain.toInt();
}

}  // namespace tallora
