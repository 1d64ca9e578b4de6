#pragma once

#include <QString>

namespace tallora {

// What the first sign-in step sends: the user's e-mail and password.
struct LoginCredentials {
  QString email;
  QString password;

  bool operator==(const LoginCredentials&) const = default;
};

}  // namespace tallora
