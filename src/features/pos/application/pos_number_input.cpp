#include "features/pos/application/pos_number_input.h"

#include "features/pos/application/pos_sale_limits.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tallora {
namespace {

// `number` as its field reads it back: every digit when the line carries
// them all, else the nearest number it does carry (a price worked out
// elsewhere with more decimals than an invoice line holds).
QString editText(double number, DecimalLimits limits, int minDecimals) {
  limits.allowNegative = true;
  const QString exact = decimalFieldText(number, minDecimals);
  if (readDecimal(exact, limits).ok()) return exact;
  const int wholeDigits = std::abs(number) < 1 ? 0 : int(QString::number(std::trunc(std::abs(number)), 'f', 0).size());
  const int decimals = std::clamp(kExactDecimalDigits - wholeDigits, 0, limits.decimals);
  return decimalFieldText(QString::number(number, 'f', decimals).toDouble(), minDecimals);
}

}  // namespace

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

PosLineNumber readPosUnitPrice(const QString& text) {
  const DecimalReading reading = readDecimal(text, DecimalLimits::unitPrice());
  return {reading.number(), reading.message()};
}

PosLineNumber readPosQuantity(const QString& text) {
  const DecimalReading reading = readDecimal(text, DecimalLimits::quantity());
  if (reading.ok() && reading.value <= 0) return {std::nullopt, QStringLiteral("Debe ser mayor que 0")};
  return {reading.number(), reading.message()};
}

double posQuantitySum(double a, double b) {
  const double sum = a + b;
  // Below 9e9 the millionths are whole numbers a double holds exactly; above,
  // a double has no digit past the sixth decimal to lose.
  if (!std::isfinite(sum) || std::fabs(sum) >= 9e9) return sum;
  return std::round(sum * 1e6) / 1e6;
}

PosLineNumber readPosUnitPrice(const QString& text, const PosItem& line) {
  PosLineNumber price = readPosUnitPrice(text);
  if (!price.value) return price;
  if (std::optional<QString> refused = posLineRefusal(line.copyWith(std::nullopt, price.value))) return {std::nullopt, *refused};
  return price;
}

PosLineNumber readPosQuantity(const QString& text, const PosItem& line) {
  PosLineNumber quantity = readPosQuantity(text);
  if (!quantity.value) return quantity;
  if (std::optional<QString> refused = posLineRefusal(line.copyWith(quantity.value))) return {std::nullopt, *refused};
  return quantity;
}

QString posUnitPriceText(double price) { return editText(price, DecimalLimits::unitPrice(), 2); }

QString posQuantityText(double quantity) {
  const bool whole = std::isfinite(quantity) && quantity == std::trunc(quantity);
  return editText(quantity, DecimalLimits::quantity(), whole ? 0 : 2);
}

}  // namespace tallora
