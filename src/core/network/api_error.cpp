/*
 * Converts a field error to and from JSON under the same two keys, so what toJson() writes can be
 * read back by fromJson().
 */
#include "core/network/api_error.h"

#include "core/json/json_reader.h"

namespace tallora {

ApiError ApiError::fromJson(const QJsonObject& json) {
  const QString model = QStringLiteral("ApiError");
  return ApiError{json::requireString(json, QStringLiteral("field"), model),
                  json::requireString(json, QStringLiteral("message"), model)};
}

QJsonObject ApiError::toJson() const {
  return QJsonObject{{QStringLiteral("field"), field}, {QStringLiteral("message"), message}};
}

}  // namespace tallora
