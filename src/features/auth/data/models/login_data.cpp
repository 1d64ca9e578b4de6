/*
 * Converts the first step's reply data to and from JSON and gives it a text form for display.
 */
#include "features/auth/data/models/login_data.h"

#include "core/json/json_reader.h"

namespace tallora {

namespace {
const QString kLoginDataModel = QStringLiteral("LoginData");
}

// Reads userId first, so when both keys are bad the error concerns userId; no half-filled
// LoginData is ever returned.
LoginData LoginData::fromJson(const QJsonObject& json) {
  LoginData data;
  data.userId = json::requireString(json, QStringLiteral("userId"), kLoginDataModel);
  data.fullName = json::requireString(json, QStringLiteral("fullName"), kLoginDataModel);
  return data;
}

QJsonObject LoginData::toJson() const {
  return QJsonObject{{QStringLiteral("userId"), userId}, {QStringLiteral("fullName"), fullName}};
}

QString LoginData::toString() const {
  return QStringLiteral("LoginData(userId: ") + userId + QStringLiteral(", fullName: ") + fullName + u')';
}

}  // namespace tallora
