#pragma once

#include "core/providers/state_notifier.h"
#include "features/auth/domain/usecases/login_use_case.h"
#include "features/auth/domain/usecases/verify_otp_use_case.h"
#include "features/auth/presentation/state/auth_state.h"

#include <QCoroTask>

namespace tallora {

// Runs the two sign-in requests for the screens. Failures end in the state as
// their text form; nothing is stored and no route is known here.
class AuthProvider final : public StateNotifier<AuthState> {
 public:
  AuthProvider(LoginUseCase login, VerifyOtpUseCase verifyOtp, QObject* parent = nullptr);

  // Never fail: the outcome lands in the state.
  QCoro::Task<> login(QString email, QString password);
  QCoro::Task<> verifyOtp(QString userId, QString code);
  // Asks the server for a new code by repeating the first step, without
  // touching the state; the failure passes on to the caller.
  QCoro::Task<AuthUser> resendCode(QString email, QString password);

  void resetFlow();
  void clearError();
  // Drops the verified session once it has been handed over, so no token
  // lingers here after the sign-in.
  void forgetSession();

 private:
  LoginUseCase login_;
  VerifyOtpUseCase verifyOtp_;
};

}  // namespace tallora
