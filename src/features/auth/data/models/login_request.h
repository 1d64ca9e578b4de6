#pragma once

#include <QJsonObject>
#include <QString>

namespace tallora {

// First sign-in step: the user's e-mail and password.
struct LoginRequest {
  QString email;
  QString password;

  QJsonObject toJson() const;
  // Never shows the password.
  QString toString() const;

  bool operator==(const LoginRequest&) const = default;
};

}  // namespace tallora
