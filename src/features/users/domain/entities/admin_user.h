#pragma once

#include "features/users/domain/entities/user_emission_assignment.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tallora {

// One user of the company as the administration lists it. Values are the text
// form of what the server sent; a missing role reads "EMPLOYEE", a missing
// status "PENDING_VERIFICATION".
struct AdminUser {
  QString id;
  QString email;
  QString firstName;
  QString lastName;
  QString role = QStringLiteral("EMPLOYEE");
  QString status = QStringLiteral("PENDING_VERIFICATION");
  std::optional<QDateTime> lastLogin;
  std::optional<UserEmissionAssignment> assignment;

  static AdminUser fromJson(const QJsonObject& json, std::optional<UserEmissionAssignment> assignment);

  // First and last name, trimmed; "" without either.
  QString fullName() const;

  bool operator==(const AdminUser&) const = default;
};

}  // namespace tallora
