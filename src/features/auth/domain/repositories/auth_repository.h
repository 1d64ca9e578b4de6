#pragma once

#include "features/auth/data/models/login_request.h"
#include "features/auth/data/models/session_data.h"
#include "features/auth/data/models/verify_otp_request.h"
#include "features/auth/domain/entities/auth_user.h"

#include <QCoroTask>

namespace tallora {

// Sign-in as the domain sees it: a refused step is an ApiException.
class AuthRepository {
 public:
  virtual ~AuthRepository() = default;

  virtual QCoro::Task<AuthUser> login(LoginRequest request) = 0;
  virtual QCoro::Task<SessionData> verifyOtp(VerifyOtpRequest request) = 0;
};

}  // namespace tallora
