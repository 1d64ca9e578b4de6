#include "features/pos/application/pos_number_input.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace tallora {

std::optional<double> parsePosDecimal(const QString& text) {
  QString plain = text.trimmed();
  plain.remove(u'$');
  plain = plain.trimmed().replace(u',', u'.');
  // Digits with at most one decimal point: no words ("inf", "nan"), no exponents.
  static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
  if (!number.match(plain).hasMatch()) return std::nullopt;
  bool ok = false;
  const double value = QLocale::c().toDouble(plain, &ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int> parsePosTerm(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("^\\d{1,6}$"));
  const QString plain = text.trimmed();
  if (!digits.match(plain).hasMatch()) return std::nullopt;
  return plain.toInt();
}

}  // namespace tallora
