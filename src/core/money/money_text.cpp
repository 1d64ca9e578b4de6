#include "core/money/money_text.h"

#include "core/money/decimal_money.h"

#include <cmath>

namespace tallora {

QString MoneyText::format(double amount) {
  if (!std::isfinite(amount)) return QStringLiteral("—");
  const double cents = DecimalMoney::roundToCents(amount);
  const QString digits = QString::number(std::fabs(cents), 'f', 2);
  const qsizetype point = digits.indexOf(u'.');
  QString whole = digits.left(point);
  for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, u'.');
  const bool negative = cents < 0 && digits != QLatin1String("0.00");
  return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + whole + u',' + digits.mid(point + 1);
}

QString MoneyText::plain(double amount, Sign sign) {
  if (!std::isfinite(amount)) return QStringLiteral("—");
  const double cents = DecimalMoney::roundToCents(amount);
  const QString digits = QString::number(std::fabs(cents), 'f', 2);
  const bool negative = cents < 0 && digits != QLatin1String("0.00");
  if (!negative) return QStringLiteral("$") + digits;
  return (sign == Sign::afterSymbol ? QStringLiteral("$-") : QStringLiteral("-$")) + digits;
}

QString QuantityText::format(double quantity) {
  // Beyond 1e15 a whole double no longer fits the integer form safely.
  if (quantity == std::floor(quantity) && std::abs(quantity) < 1e15) {
    return QString::number(static_cast<qint64>(quantity));
  }
  return QString::number(quantity, 'f', 2);
}

}  // namespace tallora
