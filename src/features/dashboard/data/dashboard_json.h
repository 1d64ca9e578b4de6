#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tallora {

// The dashboard's lenient readers: a value of an unexpected shape takes a
// default instead of failing, so no reply ever breaks the dashboard.
class DashboardJson {
 public:
  // An object's copy; anything else an empty object.
  static QJsonObject map(const QJsonValue& value);
  // A text of decimal digits as that integer, or a server number
  // (json::machineNumber) without a fraction (7.0 counts). Anything else gives 0.
  static qint64 integer(const QJsonValue& value);
  // A server number (json::machineNumber); anything else gives 0.
  static double real(const QJsonValue& value);
  // The value's text form; `fallback` when missing or null. "" stays "".
  static QString text(const QJsonValue& value, const QString& fallback = {});
  // The value's text form as an ISO 8601 date-time, kept as parsed (a zone
  // stays, a time without one is local time); none when it does not parse.
  static std::optional<QDateTime> dateTime(const QJsonValue& value);
  // An array's items; anything else an empty list.
  static QJsonArray list(const QJsonValue& value);
  // A reply body's object: its "data" when that is an object, else the body
  // itself when it is an object, else an empty object.
  static QJsonObject unwrap(const QJsonValue& body);
};

}  // namespace tallora
