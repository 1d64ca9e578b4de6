/*
 * Turns typed text into a number or a reason for refusing it, and a number back into text for a
 * field. readDecimal strips the decoration, checks the shape, splits at the separator and then
 * applies the field's limits; the first check that fails sets the status and returns, so a text
 * with several faults reports one. message() words that status from the limits and readings kept
 * in the result.
 */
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
    case Status::thousandsOrDecimals: return QStringLiteral("Escribe %1 o %2").arg(asThousands, asDecimals);
    case Status::negative: return QStringLiteral("No puede ser negativo");
    case Status::percentSign: return QStringLiteral("Escribe solo el número, sin %");
    case Status::tooManyIntegers: return QStringLiteral("Admite hasta %1 cifras enteras").arg(limits.integerDigits);
    case Status::tooManyDecimals:
      return limits.decimals == 0 ? QStringLiteral("No admite decimales")
                                  : QStringLiteral("Admite hasta %1 decimales").arg(limits.decimals);
    case Status::tooManyDigits: return QStringLiteral("Admite hasta %1 cifras en total").arg(kExactDecimalDigits);
  }
  // The switch has no default and covers each status, so this line serves only a value outside the
  // enum.
  return {};
}

DecimalReading readDecimal(const QString& text, DecimalLimits limits) {
  DecimalReading reading;
  reading.limits = limits;
  QString plain = text.trimmed();
  // The "$" goes before the sign is looked at: "$-5" can read as -5, while "-$5" is invalid.
  if (plain.startsWith(u'$')) plain = plain.mid(1).trimmed();
  if (plain.endsWith(u'%')) {
    if (!limits.percent) {
      reading.status = DecimalReading::Status::percentSign;
      return reading;
    }
    plain = plain.chopped(1).trimmed();
  }
  // A lone "$" ends here too, with the status still at its initial empty.
  if (plain.isEmpty()) return reading;

  bool negative = false;
  if (plain.startsWith(u'-')) {
    negative = true;
    plain = plain.mid(1);
  }
  // Digits and separators only: no words, exponents, inner blanks or signs.
  static const QRegularExpression shape(QStringLiteral("^[0-9.,]+$"));
  // The second test refuses a lone "." or ",", which the shape lets through.
  if (!shape.match(plain).hasMatch() || !plain.contains(QRegularExpression(QStringLiteral("[0-9]")))) {
    reading.status = DecimalReading::Status::invalid;
    return reading;
  }
  const qsizetype separators = plain.count(u'.') + plain.count(u',');
  if (separators > 1) {
    reading.status = DecimalReading::Status::ambiguous;
    return reading;
  }
  // Noted before the replacement below, after which a comma can no longer be told from a point.
  const bool typedPoint = plain.contains(u'.');
  plain.replace(u',', u'.');
  const qsizetype point = plain.indexOf(u'.');
  // Either side may be missing: ".5" leaves the whole part empty and "5." the fraction.
  QString whole = point < 0 ? plain : plain.left(point);
  const QString fraction = point < 0 ? QString() : plain.mid(point + 1);
  while (whole.size() > 1 && whole.startsWith(u'0')) whole.remove(0, 1);
  // Decided on the sign alone, so "-0" is refused here as well.
  if (negative && !limits.allowNegative) {
    reading.status = DecimalReading::Status::negative;
    return reading;
  }
  if (whole.size() > limits.integerDigits) {
    reading.status = DecimalReading::Status::tooManyIntegers;
    return reading;
  }
  // Three digits after the only separator read as a thousands grouping just
  // as well ("1.500"): asked, not guessed, where fifteen hundred fits the
  // field. A comma groups nothing in the app's writing (but may where three
  // decimals do not fit), "0.500" and "1234.500" group nothing at all, nor
  // does anything in a percentage.
  const bool wholeIsZero = whole.isEmpty() || whole == u"0";
  // With unitPrice() "1,500" is 1.5, since three decimals fit there; with amount() it goes on to
  // the question below.
  const bool grouping = fraction.size() == 3 && !wholeIsZero && whole.size() <= 3 && !limits.percent &&
                        (typedPoint || limits.decimals < 3);
  if (grouping && whole.size() + fraction.size() <= limits.integerDigits) {
    reading.status = DecimalReading::Status::thousandsOrDecimals;
    const QString sign = negative ? QStringLiteral("-") : QString();
    QString decimals = fraction;
    while (decimals.endsWith(u'0')) decimals.chop(1);
    reading.asThousands = sign + whole + fraction;
    // Fractions of zeros leave no separator: "2.000" offers "2000" and "2".
    reading.asDecimals = sign + whole + (decimals.isEmpty() ? QString() : u',' + decimals);
    return reading;
  }
  // Trailing zeros carry nothing: "2.50" is a quantity of 2.5 even without cents.
  QString significant = fraction;
  while (significant.endsWith(u'0')) significant.chop(1);
  // Counts without trailing zeros, so "1234.500" passes a limit of two decimals.
  if (significant.size() > limits.decimals) {
    reading.status = DecimalReading::Status::tooManyDecimals;
    return reading;
  }
  // Beyond what a double holds, the number kept would not be the one typed
  // (12345678901.004999 would be kept, sent and shown as 12345678901.005).
  QString digits = (wholeIsZero ? QString() : whole) + significant;
  while (digits.startsWith(u'0')) digits.remove(0, 1);
  // Leading zeros do not count: "0.00123" has three digits, 12345678901.004999 has 17. amount()
  // allows at most 14, so this refusal needs wider limits, such as the 18 of unitPrice().
  if (digits.size() > kExactDecimalDigits) {
    reading.status = DecimalReading::Status::tooManyDigits;
    return reading;
  }
  bool ok = false;
  // The C locale reads the point as decimal whatever the user's locale, and a "0" fills a missing
  // side.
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

QString decimalFieldText(double value, int minDecimals) {
  // NaN and infinity have no text the reader would take, so the field stays empty.
  if (!std::isfinite(value)) return {};
  // The comparison also catches negative zero, which would otherwise be written with a minus sign.
  QString text = QString::number(value == 0 ? 0.0 : value, 'f', QLocale::FloatingPointShortest);
  qsizetype point = text.indexOf(u'.');
  if (point < 0 && minDecimals > 0) {
    point = text.size();
    text += u'.';
  }
  const qsizetype decimals = point < 0 ? 0 : text.size() - point - 1;
  if (decimals < minDecimals) text += QString(minDecimals - decimals, u'0');
  const bool wholeIsZero = text.startsWith(u"0.") || text.startsWith(u"-0.");
  // Must follow the padding, which can itself produce three decimals: 5 with minDecimals 3 becomes
  // "5.000" and then "5.0000".
  if (point >= 0 && text.size() - point - 1 == 3 && !wholeIsZero) text += u'0';
  return text;
}

}  // namespace tallora
