#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tallora::testing {

// `json` with `key` set to `value`, or without `key` when `value` is
// undefined: one wrong or missing key in a reader's table of cases.
inline QJsonObject withKey(QJsonObject json, const QString& key, const QJsonValue& value) {
  if (value.isUndefined()) {
    json.remove(key);
  } else {
    json.insert(key, value);
  }
  return json;
}

}  // namespace tallora::testing
