/*
 * Turns amounts, unit prices and quantities into display text. Amounts are rounded to the cent by
 * DecimalMoney before they are written, while unit prices are rounded as text, on their decimal
 * digits, by unitPriceDigits(), which both unit price forms share. For money the digits come from
 * the absolute value and the sign is added last, so it can stand on either side of the dollar sign
 * and is dropped when the digits are all zero.
 */
#include "core/money/money_text.h"

#include "core/money/decimal_money.h"

#include <QLocale>

#include <cmath>

namespace tallora {
namespace {

constexpr qsizetype kUnitPriceDecimals = 6;

// Thousands grouped with a point.
QString grouped(QString whole) {
  // Going from the right, an insertion leaves the positions still to come unchanged: 1234567 takes
  // points at 4 and then 1 and becomes 1.234.567.
  for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, u'.');
  return whole;
}

// `digits` (only digits) plus one in its last place.
QString plusOne(QString digits) {
  // Nines turn to 0 until a digit can take the one: 1299 gives 1300, while 999 runs out of digits
  // and gives 1000.
  qsizetype at = digits.size() - 1;
  for (; at >= 0 && digits.at(at) == u'9'; --at) digits[at] = u'0';
  if (at < 0) return u'1' + digits;
  digits[at] = QChar(digits.at(at).unicode() + 1);
  return digits;
}

// A unit price's digits: the decimal the number stands for (0.8929, not the
// binary 0.89289999…), rounded half up on its digits to the six decimals a
// unit price carries, at least two of them.
struct PriceDigits {
  bool negative = false;
  QString whole;
  QString fraction;
};

PriceDigits unitPriceDigits(double price) {
  const QString shortest = QString::number(std::fabs(price), 'f', QLocale::FloatingPointShortest);
  const qsizetype point = shortest.indexOf(u'.');
  QString whole = point < 0 ? shortest : shortest.left(point);
  QString fraction = point < 0 ? QString() : shortest.mid(point + 1);
  if (fraction.size() > kUnitPriceDecimals) {
    const bool up = fraction.at(kUnitPriceDecimals) >= u'5';
    fraction.truncate(kUnitPriceDecimals);
    if (up) {
      // Whole and fraction are joined so that the carry can cross the point: 1.9999996 is cut to 1
      // and 999999, sums to 2000000 and splits into 2 and 000000.
      const QString sum = plusOne(whole + fraction);
      whole = sum.left(sum.size() - kUnitPriceDecimals);
      fraction = sum.right(kUnitPriceDecimals);
    }
  }
  while (fraction.size() > 2 && fraction.endsWith(u'0')) fraction.chop(1);
  fraction = fraction.leftJustified(2, u'0');
  // A tiny negative such as -0.0000001 has only zeros left here and gets no minus.
  const bool negative = price < 0 && (whole.count(u'0') != whole.size() || fraction.count(u'0') != fraction.size());
  return {negative, whole, fraction};
}

}  // namespace

QString MoneyText::format(double amount) {
  if (!std::isfinite(amount)) return QStringLiteral("—");
  const double cents = DecimalMoney::roundToCents(amount);
  const QString digits = QString::number(std::fabs(cents), 'f', 2);
  const qsizetype point = digits.indexOf(u'.');
  const bool negative = cents < 0 && digits != QLatin1String("0.00");
  return (negative ? QStringLiteral("-$") : QStringLiteral("$")) + grouped(digits.left(point)) + u',' +
         digits.mid(point + 1);
}

QString MoneyText::unitPrice(double price) {
  if (!std::isfinite(price)) return QStringLiteral("—");
  const PriceDigits digits = unitPriceDigits(price);
  return (digits.negative ? QStringLiteral("-$") : QStringLiteral("$")) + grouped(digits.whole) + u',' +
         digits.fraction;
}

QString MoneyText::plainUnitPrice(double price) {
  if (!std::isfinite(price)) return QStringLiteral("—");
  const PriceDigits digits = unitPriceDigits(price);
  return (digits.negative ? QStringLiteral("-$") : QStringLiteral("$")) + digits.whole + u'.' + digits.fraction;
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
  // Infinity lands here too: it equals its own floor but fails the bound, so it is never cast.
  return QString::number(quantity, 'f', 2);
}

QString QuantityText::exact(double quantity) {
  if (!std::isfinite(quantity)) return QString::number(quantity);
  QString text = QString::number(quantity, 'f', 6);
  while (text.endsWith(u'0')) text.chop(1);
  // The point stops the trimming of zeros, so 100.000000 loses its decimals but stays 100.
  if (text.endsWith(u'.')) text.chop(1);
  // -0.0000001 is written as -0.000000 and trimmed to -0.
  return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

}  // namespace tallora
