#pragma once

#include "core/auth/session.h"
#include "features/auth/domain/entities/auth_user.h"
#include "features/auth/domain/entities/login_credentials.h"
#include "features/auth/domain/entities/otp_verification.h"

#include <QCoroTask>

namespace tallora {

// Sign-in as the domain sees it: a refused step is an ApiException. The code
// step yields the verified account as a Session, ready to be stored.
class AuthRepository {
 public:
  virtual ~AuthRepository() = default;

  virtual QCoro::Task<AuthUser> login(LoginCredentials credentials) = 0;
  virtual QCoro::Task<Session> verifyOtp(OtpVerification verification) = 0;

  // The password requests: each completes once the server accepted it.
  virtual QCoro::Task<> recoverPassword(QString email) = 0;
  virtual QCoro::Task<> resetPassword(QString token, QString newPassword, QString confirmPassword) = 0;
  virtual QCoro::Task<> changePassword(QString currentPassword, QString newPassword, QString confirmPassword) = 0;
};

}  // namespace tallora
