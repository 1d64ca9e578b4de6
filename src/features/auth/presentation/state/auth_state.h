#pragma once

#include "core/auth/session.h"
#include "features/auth/domain/entities/auth_user.h"

#include <QString>

#include <optional>

namespace tallora {

// The login page's steps.
enum class AuthStep { login, otp, forgotPassword };
QString toString(AuthStep step);

// What `AuthState::copyWith` replaces; a set clear flag wins over a value.
struct AuthStatePatch {
  std::optional<bool> isLoading;
  std::optional<AuthUser> user;
  std::optional<Session> session;
  std::optional<QString> errorMessage;
  bool clearUser = false;
  bool clearSession = false;
  bool clearError = false;
};

// Progress of the two sign-in requests.
struct AuthState {
  bool isLoading = false;
  std::optional<AuthUser> user;         // identified by the e-mail and password step
  std::optional<Session> session;       // verified by the code step
  std::optional<QString> errorMessage;  // the last failure, as shown

  AuthState copyWith(const AuthStatePatch& patch) const;
  // An error message that is not only blanks.
  bool hasError() const { return errorMessage && !errorMessage->trimmed().isEmpty(); }
  // Never shows a token.
  QString toString() const;

  bool operator==(const AuthState&) const = default;
};

}  // namespace tallora
