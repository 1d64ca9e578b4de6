#include "core/text/decimal_input.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace tallora {

QString DecimalReading::message() const {
  switch (status) {
    case Status::ok: return {};
    case Status::empty: return QStringLiteral("Campo obligatorio");
    case Status::invalid: return QStringLiteral("Ingresa un número, por ejemplo 12.50");
    case Status::ambiguous:
      return QStringLiteral("Usa un solo separador decimal y ninguno de miles, por ejemplo 1234.50");
    case Status::negative: return QStringLiteral("No puede ser negativo");
    case Status::tooManyIntegers: return QStringLiteral("Admite hasta %1 cifras enteras").arg(limits.integerDigits);
    case Status::tooManyDecimals:
      return limits.decimals == 0 ? QStringLiteral("No admite decimales")
                                  : QStringLiteral("Admite hasta %1 decimales").arg(limits.decimals);
  }
  return {};
}

DecimalReading readDecimal(const QString& text, DecimalLimits limits) {
  DecimalReading reading;
  reading.limits = limits;
  QString plain = text.trimmed();
  if (plain.startsWith(u'$')) plain = plain.mid(1).trimmed();
  if (plain.endsWith(u'%')) plain = plain.chopped(1).trimmed();
  if (plain.isEmpty()) return reading;

  bool negative = false;
  if (plain.startsWith(u'-')) {
    negative = true;
    plain = plain.mid(1);
  }
  // Digits and separators only: no words, exponents, inner blanks or signs.
  static const QRegularExpression shape(QStringLiteral("^[0-9.,]+$"));
  if (!shape.match(plain).hasMatch() || !plain.contains(QRegularExpression(QStringLiteral("[0-9]")))) {
    reading.status = DecimalReading::Status::invalid;
    return reading;
  }
  const qsizetype separators = plain.count(u'.') + plain.count(u',');
  if (separators > 1) {
    reading.status = DecimalReading::Status::ambiguous;
    return reading;
  }
  plain.replace(u',', u'.');
  const qsizetype point = plain.indexOf(u'.');
  QString whole = point < 0 ? plain : plain.left(point);
  const QString fraction = point < 0 ? QString() : plain.mid(point + 1);
  while (whole.size() > 1 && whole.startsWith(u'0')) whole.remove(0, 1);
  if (negative && !limits.allowNegative) {
    reading.status = DecimalReading::Status::negative;
    return reading;
  }
  if (whole.size() > limits.integerDigits) {
    reading.status = DecimalReading::Status::tooManyIntegers;
    return reading;
  }
  // Three digits after the only separator of a field with cents read as a
  // thousands grouping just as well ("1.500"): asked, not guessed.
  if (fraction.size() == 3 && limits.decimals < 3) {
    reading.status = DecimalReading::Status::ambiguous;
    return reading;
  }
  // Trailing zeros carry nothing: "2.50" is a quantity of 2.5 even without cents.
  QString significant = fraction;
  while (significant.endsWith(u'0')) significant.chop(1);
  if (significant.size() > limits.decimals) {
    reading.status = DecimalReading::Status::tooManyDecimals;
    return reading;
  }
  bool ok = false;
  const double value = QLocale::c().toDouble((whole.isEmpty() ? QStringLiteral("0") : whole) + u'.' +
                                                 (fraction.isEmpty() ? QStringLiteral("0") : fraction),
                                             &ok);
  if (!ok || !std::isfinite(value)) {
    reading.status = DecimalReading::Status::invalid;
    return reading;
  }
  reading.status = DecimalReading::Status::ok;
  // No "-0": a negative zero reads as zero.
  reading.value = negative && value != 0 ? -value : value;
  return reading;
}

}  // namespace tallora
