/*
 * Runs login and code verification as coroutines that publish their progress into one AuthState:
 * loading first, then a result or an error text. Both copy their use case, turn an exception into
 * text, and check that the notifier is still alive before they write again.
 */
#include "features/auth/presentation/providers/auth_provider.h"

#include "core/network/user_message.h"

#include <QPointer>

namespace tallora {

AuthProvider::AuthProvider(LoginUseCase login, VerifyOtpUseCase verifyOtp, QObject* parent)
    : StateNotifier<AuthState>(AuthState{}, parent), login_(std::move(login)), verifyOtp_(std::move(verifyOtp)) {}

QCoro::Task<> AuthProvider::login(QString email, QString password) {
  const QPointer<AuthProvider> self(this);
  // The clear flags drop what an earlier attempt left, so a failed login cannot leave an old user
  // or session behind.
  setState(state().copyWith({.isLoading = true, .clearUser = true, .clearSession = true, .clearError = true}));
  // Named before the await: GCC destroys brace-initialised temporaries of an
  // awaited expression twice.
  const LoginUseCase useCase = login_;
  LoginCredentials credentials{std::move(email), std::move(password)};
  std::optional<AuthUser> user;
  QString failure;
  try {
    user = co_await useCase.call(std::move(credentials));
  } catch (...) {
    failure = userMessageOf(std::current_exception());
  }
  // The notifier may have been deleted or disposed during the await. self is tested first because
  // isDisposed() reads the object.
  if (!self || isDisposed()) co_return;
  if (user) {
    setState(state().copyWith({.isLoading = false, .user = std::move(*user)}));
  } else {
    setState(state().copyWith({.isLoading = false, .errorMessage = failure}));
  }
}

QCoro::Task<> AuthProvider::verifyOtp(QString userId, QString code) {
  const QPointer<AuthProvider> self(this);
  // Unlike login(), this keeps the user, who was identified by the first step; only the session
  // and the error are dropped.
  setState(state().copyWith({.isLoading = true, .clearSession = true, .clearError = true}));
  const VerifyOtpUseCase useCase = verifyOtp_;
  OtpVerification verification{std::move(userId), std::move(code)};
  std::optional<Session> session;
  QString failure;
  try {
    session = co_await useCase.call(std::move(verification));
  } catch (...) {
    failure = userMessageOf(std::current_exception());
  }
  if (!self || isDisposed()) co_return;
  if (session) {
    setState(state().copyWith({.isLoading = false, .session = std::move(*session)}));
  } else {
    setState(state().copyWith({.isLoading = false, .errorMessage = failure}));
  }
}

QCoro::Task<AuthUser> AuthProvider::resendCode(QString email, QString password) {
  const LoginUseCase useCase = login_;
  LoginCredentials credentials{std::move(email), std::move(password)};
  co_return co_await useCase.call(std::move(credentials));
}

void AuthProvider::resetFlow() { setState(AuthState{}); }

void AuthProvider::clearError() { setState(state().copyWith({.clearError = true})); }

void AuthProvider::forgetSession() {
  // Tested first so that no new state is set when there is no session to drop.
  if (state().session) setState(state().copyWith({.clearSession = true}));
}

}  // namespace tallora
