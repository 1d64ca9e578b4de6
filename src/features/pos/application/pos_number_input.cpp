#include "features/pos/application/pos_number_input.h"

#include "features/pos/application/pos_sale_limits.h"

#include <QRegularExpression>

#include <cmath>

namespace tallora {
namespace {

// Every decimal `decimals` allows, less the zeros past the cents.
QString editText(double number, int decimals) {
  QString text = QString::number(number, 'f', decimals);
  const qsizetype cents = text.indexOf(u'.') + 3;
  while (text.size() > cents && text.endsWith(u'0')) text.chop(1);
  return text;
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

QString posUnitPriceText(double price) { return editText(price, DecimalLimits::unitPrice().decimals); }

QString posQuantityText(double quantity) {
  if (std::isfinite(quantity) && quantity == std::trunc(quantity)) return QString::number(quantity, 'f', 0);
  return editText(quantity, DecimalLimits::quantity().decimals);
}

}  // namespace tallora
