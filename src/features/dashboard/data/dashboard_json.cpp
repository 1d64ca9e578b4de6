#include "features/dashboard/data/dashboard_json.h"

#include "core/json/json_reader.h"

#include <cmath>

namespace tallora {
namespace {

bool missing(const QJsonValue& value) { return value.isUndefined() || value.isNull(); }

}  // namespace

QJsonObject DashboardJson::map(const QJsonValue& value) { return value.isObject() ? value.toObject() : QJsonObject(); }

qint64 DashboardJson::integer(const QJsonValue& value) {
  if (missing(value)) return 0;
  // Digits alone are read whole: a count beyond a double's 53 bits keeps its last digit.
  bool ok = false;
  const qint64 whole = value.isString() ? value.toString().toLongLong(&ok) : 0;
  if (ok) return whole;
  // The server may write a count as 7.0: a real without a fraction is that count.
  const std::optional<double> number = json::machineNumber(value);
  if (!number || *number != std::trunc(*number) || std::fabs(*number) >= 9e15) return 0;
  return static_cast<qint64>(*number);
}

double DashboardJson::real(const QJsonValue& value) { return json::machineNumber(value).value_or(0); }

QString DashboardJson::text(const QJsonValue& value, const QString& fallback) {
  return missing(value) ? fallback : json::textForm(value);
}

std::optional<QDateTime> DashboardJson::dateTime(const QJsonValue& value) {
  if (missing(value)) return std::nullopt;
  const QDateTime parsed = QDateTime::fromString(json::textForm(value), Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  return parsed;
}

QJsonArray DashboardJson::list(const QJsonValue& value) { return value.isArray() ? value.toArray() : QJsonArray(); }

QJsonObject DashboardJson::unwrap(const QJsonValue& body) {
  if (!body.isObject()) return {};
  const QJsonObject object = body.toObject();
  const QJsonValue data = object.value(QStringLiteral("data"));
  return data.isObject() ? data.toObject() : object;
}

}  // namespace tallora
