/*
 * Converts a session to and from JSON, makes altered copies of it and prints it for diagnostics.
 * Both directions use the same key names, so a key changed in one must be changed in the other.
 * The role is kept as received and only normalised on demand.
 */
#include "core/auth/session.h"

#include "core/json/json_reader.h"
#include "core/permissions/role_visibility.h"

namespace tallora {
namespace {

const QString kSessionModel = QStringLiteral("Session");

}  // namespace

Session Session::fromJson(const QJsonObject& json) {
  // Keys are read one after another and the first bad one throws, so with both "accessToken" and
  // "role" missing the error names "accessToken".
  Session session;
  session.accessToken = json::requireString(json, QStringLiteral("accessToken"), kSessionModel);
  session.refreshToken = json::requireString(json, QStringLiteral("refreshToken"), kSessionModel);
  session.userId = json::requireString(json, QStringLiteral("userId"), kSessionModel);
  session.fullName = json::optionalString(json, QStringLiteral("fullName"), kSessionModel).value_or(QString());
  session.role = json::requireString(json, QStringLiteral("role"), kSessionModel);
  session.tenantId = json::requireString(json, QStringLiteral("tenantId"), kSessionModel);
  session.sessionId = json::requireString(json, QStringLiteral("sessionId"), kSessionModel);
  session.deviceId = json::requireString(json, QStringLiteral("deviceId"), kSessionModel);
  session.companyName = json::optionalString(json, QStringLiteral("companyName"), kSessionModel).value_or(QString());
  session.ruc = json::optionalString(json, QStringLiteral("ruc"), kSessionModel).value_or(QString());
  session.email = json::optionalString(json, QStringLiteral("email"), kSessionModel).value_or(QString());
  return session;
}

QJsonObject Session::toJson() const {
  QJsonObject json{
      {QStringLiteral("accessToken"), accessToken}, {QStringLiteral("refreshToken"), refreshToken},
      {QStringLiteral("userId"), userId},           {QStringLiteral("tenantId"), tenantId},
      {QStringLiteral("role"), role},               {QStringLiteral("fullName"), fullName},
      {QStringLiteral("sessionId"), sessionId},     {QStringLiteral("deviceId"), deviceId},
  };
  // These three are left out when empty, and reading turns a missing key back into an empty
  // string.
  if (!companyName.isEmpty()) json.insert(QStringLiteral("companyName"), companyName);
  if (!ruc.isEmpty()) json.insert(QStringLiteral("ruc"), ruc);
  if (!email.isEmpty()) json.insert(QStringLiteral("email"), email);
  return json;
}

Session Session::copyWith(const SessionPatch& patch) const {
  Session copy = *this;
  // Only an unset patch field keeps the old value; a field set to an empty string does overwrite
  // it.
  if (patch.accessToken) copy.accessToken = *patch.accessToken;
  if (patch.refreshToken) copy.refreshToken = *patch.refreshToken;
  if (patch.userId) copy.userId = *patch.userId;
  if (patch.tenantId) copy.tenantId = *patch.tenantId;
  if (patch.fullName) copy.fullName = *patch.fullName;
  return copy;
}

QString Session::normalizedRole() const { return RoleVisibility::normalize(role); }

QString Session::toString() const {
  // One arg call with all six texts fills the places in a single pass, so a full name that
  // contains "%1" is printed as it is.
  return QStringLiteral(
             "Session(\n  userId: %1,\n  tenantId: %2,\n  role: %3,\n  fullName: %4,\n  sessionId: %5,\n"
             "  deviceId: %6,\n  accessToken: ***hidden***,\n  refreshToken: ***hidden***\n)\n")
      .arg(userId, tenantId, role, fullName, sessionId, deviceId);
}

}  // namespace tallora
