/*
 * Reads and writes the reply's metadata, failing on a timestamp that does not parse. Only
 * correlationId may be missing.
 */
#include "core/network/api_meta.h"

#include "core/errors/app_errors.h"
#include "core/json/json_reader.h"

#include <QJsonValue>

namespace tallora {

ApiMeta ApiMeta::fromJson(const QJsonObject& json) {
  const QString model = QStringLiteral("ApiMeta");
  ApiMeta meta;
  meta.correlationId = json::optionalString(json, QStringLiteral("correlationId"), model);
  const QString timestamp = json::requireString(json, QStringLiteral("timestamp"), model);
  meta.timestamp = QDateTime::fromString(timestamp, Qt::ISODateWithMs);
  // fromString() gives an invalid date instead of throwing, so it has to be tested here. The
  // message quotes at most 40 characters of the text.
  if (!meta.timestamp.isValid()) {
    throw FormatException(QStringLiteral("ApiMeta: el campo \"timestamp\" no es una fecha ISO-8601 válida: %1")
                              .arg(timestamp.left(40)));
  }
  meta.path = json::requireString(json, QStringLiteral("path"), model);
  return meta;
}

QJsonObject ApiMeta::toJson() const {
  // A missing correlationId is written as a null under its key, not left out.
  return QJsonObject{
      {QStringLiteral("correlationId"), correlationId ? QJsonValue(*correlationId) : QJsonValue()},
      {QStringLiteral("timestamp"), timestamp.toString(Qt::ISODateWithMs)},
      {QStringLiteral("path"), path},
  };
}

}  // namespace tallora
