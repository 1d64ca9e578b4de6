/*
 * Derives each new sign-in state from the current one and a patch, and renders states and steps as
 * text. The original state is never modified.
 */
#include "features/auth/presentation/state/auth_state.h"

namespace tallora {

QString toString(AuthStep step) {
  switch (step) {
    case AuthStep::login: return QStringLiteral("AuthStep.login");
    case AuthStep::otp: return QStringLiteral("AuthStep.otp");
    case AuthStep::forgotPassword: return QStringLiteral("AuthStep.forgotPassword");
  }
  // Reached only by a value outside the enumerators, which yields a null string.
  return {};
}

// An empty optional in the patch means "leave as is", so removal needs its own flag. For example
// {isLoading = false, user = U} sets those two and keeps the session and the error message.
AuthState AuthState::copyWith(const AuthStatePatch& patch) const {
  AuthState next = *this;
  if (patch.isLoading) next.isLoading = *patch.isLoading;
  if (patch.clearUser) {
    next.user.reset();
  } else if (patch.user) {
    next.user = patch.user;
  }
  if (patch.clearSession) {
    next.session.reset();
  } else if (patch.session) {
    next.session = patch.session;
  }
  if (patch.clearError) {
    next.errorMessage.reset();
  } else if (patch.errorMessage) {
    next.errorMessage = patch.errorMessage;
  }
  return next;
}

QString AuthState::toString() const {
  const QString none = QStringLiteral("null");
  return QStringLiteral("AuthState(\n  isLoading: ") + (isLoading ? QStringLiteral("true") : QStringLiteral("false")) +
         QStringLiteral(",\n  user: ") + (user ? user->toString() : none) + QStringLiteral(",\n  session: ") +
         (session ? session->toString() : none) + QStringLiteral(",\n  errorMessage: ") +
         errorMessage.value_or(none) + QStringLiteral(",\n)\n");
}

}  // namespace tallora
