/*
 * Reads typed fields out of JSON objects and converts loose values to numbers or text. Functions
 * that take a model name throw a FormatException naming model and field when the type is wrong;
 * the optional ones return none for an absent field. machineNumber reports unusable input as none
 * instead of throwing, and textForm has a result for every kind of value.
 */
#include "core/json/json_reader.h"

#include "core/errors/app_errors.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace tallora::json {
namespace {

[[noreturn]] void fail(const QString& model, const QString& key, const QString& expected) {
  throw FormatException(QStringLiteral("%1: el campo \"%2\" debe ser %3.").arg(model, key, expected));
}

}  // namespace

QString requireString(const QJsonObject& object, const QString& key, const QString& model) {
  // A missing key yields an undefined value, so it fails the type test just like null or a number.
  // An empty string passes.
  const QJsonValue value = object.value(key);
  if (!value.isString()) fail(model, key, QStringLiteral("un texto"));
  return value.toString();
}

bool requireBool(const QJsonObject& object, const QString& key, const QString& model) {
  const QJsonValue value = object.value(key);
  if (!value.isBool()) fail(model, key, QStringLiteral("un valor booleano"));
  return value.toBool();
}

std::optional<QString> optionalString(const QJsonObject& object, const QString& key, const QString& model) {
  const QJsonValue value = object.value(key);
  if (absent(value)) return std::nullopt;
  if (!value.isString()) fail(model, key, QStringLiteral("un texto"));
  return value.toString();
}

std::optional<bool> optionalBool(const QJsonObject& object, const QString& key, const QString& model) {
  const QJsonValue value = object.value(key);
  if (absent(value)) return std::nullopt;
  if (!value.isBool()) fail(model, key, QStringLiteral("un valor booleano"));
  return value.toBool();
}

std::optional<QString> optionalTextForm(const QJsonObject& object, const QString& key) {
  const QJsonValue value = object.value(key);
  if (absent(value)) return std::nullopt;
  return textForm(value);
}

std::optional<qint64> optionalTruncatedInt(const QJsonObject& object, const QString& key, const QString& model) {
  const QJsonValue value = object.value(key);
  if (absent(value)) return std::nullopt;
  if (!value.isDouble() || !std::isfinite(value.toDouble())) fail(model, key, QStringLiteral("un número"));
  // Cuts toward zero: 12.9 gives 12 and -12.9 gives -12. The limit below lies slightly under 2^63,
  // about 9.22e18, so the few values between the two are refused as well.
  const double truncated = std::trunc(value.toDouble());
  // Outside the 64-bit range the conversion itself would be undefined.
  if (std::fabs(truncated) >= 9.2e18) fail(model, key, QStringLiteral("un número dentro del rango admitido"));
  return static_cast<qint64>(truncated);
}

std::optional<double> machineNumber(const QJsonValue& value) {
  if (value.isDouble()) return std::isfinite(value.toDouble()) ? std::optional(value.toDouble()) : std::nullopt;
  if (!value.isString()) return std::nullopt;
  return machineNumber(value.toString());
}

std::optional<double> machineNumber(const QString& text) {
  // Allows one decimal mark, point or comma, and no grouping: "12,5", ".5" and "1e3" match,
  // "1.234,5" does not, and "1,234" is read as 1.234.
  static const QRegularExpression form(QStringLiteral("^[-+]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][-+]?\\d+)?$"));
  QString plain = text.trimmed();
  if (!form.match(plain).hasMatch()) return std::nullopt;
  plain.replace(u',', u'.');
  bool ok = false;
  const double number = QLocale::c().toDouble(plain, &ok);
  // Text can match the form and still not fit a double, such as "1e999".
  if (!ok || !std::isfinite(number)) return std::nullopt;
  return number;
}

QString textForm(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
      const double number = value.toDouble();
      // Whole numbers print as plain digits, so 1e6 gives "1000000" and not an exponent. Below
      // 9e15, just under 2^53, a double holds every whole number exactly and the cast loses
      // nothing.
      if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9e15) {
        return QString::number(static_cast<qint64>(number));
      }
      // Uses the fewest digits that read back as the same double, so 0.1 stays "0.1".
      return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    // Reached by both null and undefined.
    default: return QStringLiteral("null");
  }
}

}  // namespace tallora::json
