#pragma once

#include <QString>

namespace tallora {

// The user that the e-mail and password step identified.
struct AuthUser {
  QString userId;
  QString fullName;

  QString toString() const {
    return QStringLiteral("AuthUser(userId: ") + userId + QStringLiteral(", fullName: ") + fullName + u')';
  }

  bool operator==(const AuthUser&) const = default;
};

}  // namespace tallora
