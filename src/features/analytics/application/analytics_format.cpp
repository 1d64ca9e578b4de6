#include "features/analytics/application/analytics_format.h"

#include "core/money/money_text.h"
#include <cmath>

namespace tallora {
namespace {

const QChar kNoBreak(0x00A0);

QString grouped(const QString& digits) {
  QString whole = digits;
  for (qsizetype at = whole.size() - 3; at > 0; at -= 3) whole.insert(at, u'.');
  return whole;
}

// `value` (not negative) with at most three significant digits, "," before
// the decimals and no trailing zeros.
QString significant(double value) {
  int decimals = 0;
  if (value < 10) decimals = 2;
  else if (value < 100) decimals = 1;
  QString text = QString::number(value, 'f', decimals);
  if (text.contains(u'.')) {
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
  }
  return text.replace(u'.', u',');
}

// Rounded to three significant digits.
double roundedToThree(double value) {
  if (value <= 0) return 0;
  const double scale = std::pow(10.0, 2 - std::floor(std::log10(value)));
  return std::round(value * scale) / scale;
}

}  // namespace

QString AnalyticsFormat::money(double amount) { return MoneyText::format(amount); }

QString AnalyticsFormat::compactMoney(double amount) {
  if (!std::isfinite(amount)) amount = 0;
  const double rounded = roundedToThree(std::fabs(amount));
  QString text;
  if (rounded < 1e3) {
    text = significant(rounded);
  } else if (rounded < 1e6) {
    text = significant(rounded / 1e3) + kNoBreak + QStringLiteral("mil");
  } else if (rounded < 1e9) {
    text = significant(rounded / 1e6) + kNoBreak + u'M';
  } else if (rounded < 1e10) {
    // Spanish short scale: thousands of millions read as a four-digit "M".
    text = QString::number(std::round(rounded / 1e6), 'f', 0) + kNoBreak + u'M';
  } else if (rounded < 1e12) {
    text = significant(rounded / 1e9) + kNoBreak + QStringLiteral("mil") + kNoBreak + u'M';
  } else {
    text = significant(rounded / 1e12) + kNoBreak + u'B';
  }
  const bool negative = amount < 0 && rounded > 0;
  return (negative ? QStringLiteral("-") : QString()) + text + kNoBreak + u'$';
}

QString AnalyticsFormat::number(qint64 value) {
  const QString digits = QString::number(value);
  if (value < 0) return u'-' + grouped(digits.mid(1));
  return grouped(digits);
}

QString AnalyticsFormat::percent(double value) {
  const QString text = QString::number(value, 'f', 1);
  // A value that rounds to zero shows no sign.
  return text == QLatin1String("-0.0") ? QStringLiteral("0.0") : text;
}

}  // namespace tallora
