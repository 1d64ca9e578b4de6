/*
 * Converts the verified session's data to and from JSON. Reading insists on eight keys and
 * tolerates the absence of two company keys, which then become empty texts; writing leaves those
 * two out when empty, so a value survives the round trip. The text form is separate and masks the
 * tokens.
 */
#include "features/auth/data/models/session_data.h"

#include "core/json/json_reader.h"

namespace tallora {

namespace {
const QString kSessionDataModel = QStringLiteral("SessionData");
}

// Keys are read in this order and the first bad one throws, so the caller gets a complete
// SessionData or none.
SessionData SessionData::fromJson(const QJsonObject& json) {
  SessionData data;
  data.fullName = json::requireString(json, QStringLiteral("fullName"), kSessionDataModel);
  data.role = json::requireString(json, QStringLiteral("role"), kSessionDataModel);
  data.userId = json::requireString(json, QStringLiteral("userId"), kSessionDataModel);
  data.tenantId = json::requireString(json, QStringLiteral("tenantId"), kSessionDataModel);
  data.accessToken = json::requireString(json, QStringLiteral("accessToken"), kSessionDataModel);
  data.refreshToken = json::requireString(json, QStringLiteral("refreshToken"), kSessionDataModel);
  data.sessionId = json::requireString(json, QStringLiteral("sessionId"), kSessionDataModel);
  data.deviceId = json::requireString(json, QStringLiteral("deviceId"), kSessionDataModel);
  // Absence is folded into an empty text, so later code cannot tell a missing company name from
  // one sent as "".
  data.companyName = json::optionalString(json, QStringLiteral("companyName"), kSessionDataModel).value_or(QString());
  data.ruc = json::optionalString(json, QStringLiteral("ruc"), kSessionDataModel).value_or(QString());
  return data;
}

QJsonObject SessionData::toJson() const {
  QJsonObject json{{QStringLiteral("fullName"), fullName},         {QStringLiteral("role"), role},
                     {QStringLiteral("userId"), userId},             {QStringLiteral("tenantId"), tenantId},
                     {QStringLiteral("accessToken"), accessToken},   {QStringLiteral("refreshToken"), refreshToken},
                     {QStringLiteral("sessionId"), sessionId},       {QStringLiteral("deviceId"), deviceId}};
  // With companyName empty the key is omitted; fromJson then yields an empty text again, and the
  // two objects compare equal.
  if (!companyName.isEmpty()) json.insert(QStringLiteral("companyName"), companyName);
  if (!ruc.isEmpty()) json.insert(QStringLiteral("ruc"), ruc);
  return json;
}

// Unlike toJson, which carries both tokens in clear, this prints a fixed mask for them; it also
// omits companyName and ruc.
QString SessionData::toString() const {
  return QStringLiteral("SessionData(\n  fullName: ") + fullName + QStringLiteral(",\n  role: ") + role +
         QStringLiteral(",\n  userId: ") + userId + QStringLiteral(",\n  tenantId: ") + tenantId +
         QStringLiteral(",\n  sessionId: ") + sessionId + QStringLiteral(",\n  deviceId: ") + deviceId +
         QStringLiteral(",\n  accessToken: ***hidden***,\n  refreshToken: ***hidden***\n)\n");
}

}  // namespace tallora
