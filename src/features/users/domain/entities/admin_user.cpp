/*
 * Builds a user from one JSON object, with its assignment passed in separately, and forms the
 * display name.
 */
#include "features/users/domain/entities/admin_user.h"

#include "core/json/json_reader.h"

namespace tallora {

AdminUser AdminUser::fromJson(const QJsonObject& json, std::optional<UserEmissionAssignment> assignment) {
  const auto text = [&json](const char* key, const QString& fallback = {}) {
    return json::optionalTextForm(json, QLatin1String(key)).value_or(fallback);
  };
  AdminUser user;
  user.id = text("id");
  user.email = text("email");
  user.firstName = text("firstName");
  user.lastName = text("lastName");
  // The fallback is the member's current value, so the default is written only in the struct.
  user.role = text("role", user.role);
  user.status = text("status", user.status);
  const QJsonValue lastLogin = json.value(QStringLiteral("lastLogin"));
  if (lastLogin.isString()) {
    // Text that does not parse leaves `lastLogin` empty instead of holding an invalid date.
    const QDateTime parsed = QDateTime::fromString(lastLogin.toString(), Qt::ISODateWithMs);
    if (parsed.isValid()) user.lastLogin = parsed;
  }
  user.assignment = std::move(assignment);
  return user;
}

// With only the last name "Ruiz" the sum is " Ruiz", which trims to "Ruiz".
QString AdminUser::fullName() const { return (firstName + u' ' + lastName).trimmed(); }

}  // namespace tallora
