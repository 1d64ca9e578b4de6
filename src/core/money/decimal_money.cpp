#include "core/money/decimal_money.h"

#include <QLocale>
#include <QString>

#include <cmath>
#include <vector>

namespace tallora {
namespace {

// A non-negative decimal: digits (most significant first) times 10^-scale.
struct Decimal {
  std::vector<int> digits;
  int scale = 0;
};

// The shortest decimal text that reads back as the same double is the value
// the number stands for.
Decimal decimalOf(double value) {
  const QString text = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
  Decimal decimal;
  const qsizetype point = text.indexOf(u'.');
  for (const QChar c : text) {
    if (c.isDigit()) decimal.digits.push_back(c.digitValue());
  }
  decimal.scale = point < 0 ? 0 : static_cast<int>(text.size() - point - 1);
  return decimal;
}

Decimal multiply(const Decimal& a, const Decimal& b) {
  std::vector<int> sum(a.digits.size() + b.digits.size(), 0);
  for (size_t i = a.digits.size(); i-- > 0;) {
    for (size_t j = b.digits.size(); j-- > 0;) sum[i + j + 1] += a.digits[i] * b.digits[j];
  }
  for (size_t k = sum.size(); k-- > 1;) {
    sum[k - 1] += sum[k] / 10;
    sum[k] %= 10;
  }
  return Decimal{sum, a.scale + b.scale};
}

// The text of the value rounded half up to two decimals.
QString centsText(Decimal value) {
  // Never fewer than two decimals, and one digit before the point.
  while (value.scale < 2) {
    value.digits.push_back(0);
    ++value.scale;
  }
  const size_t dropped = static_cast<size_t>(value.scale - 2);
  std::vector<int> kept(value.digits.begin(), value.digits.end() - static_cast<std::ptrdiff_t>(dropped));
  const bool roundUp = dropped > 0 && value.digits[value.digits.size() - dropped] >= 5;
  if (roundUp) {
    size_t k = kept.size();
    while (k > 0 && kept[k - 1] == 9) kept[--k] = 0;
    if (k == 0) {
      kept.insert(kept.begin(), 1);
    } else {
      ++kept[k - 1];
    }
  }
  while (kept.size() < 3) kept.insert(kept.begin(), 0);
  QString text;
  for (size_t k = 0; k < kept.size(); ++k) {
    if (k == kept.size() - 2) text += u'.';
    text += QChar(u'0' + kept[k]);
  }
  return text;
}

}  // namespace

double DecimalMoney::lineTotal(double quantity, double unitPrice) {
  if (!std::isfinite(quantity * unitPrice)) return quantity * unitPrice;
  const double magnitude = centsText(multiply(decimalOf(quantity), decimalOf(unitPrice))).toDouble();
  return std::signbit(quantity) != std::signbit(unitPrice) && magnitude != 0 ? -magnitude : magnitude;
}

double DecimalMoney::roundToCents(double amount) {
  if (!std::isfinite(amount)) return amount;
  const double magnitude = centsText(decimalOf(amount)).toDouble();
  return std::signbit(amount) && magnitude != 0 ? -magnitude : magnitude;
}

}  // namespace tallora
