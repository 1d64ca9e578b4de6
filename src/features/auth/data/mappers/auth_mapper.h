/*
 * Copies fields between the domain's sign-in types and the request and reply models, without
 * state, checks or failures of its own. Going out, credentials and codes become requests; coming
 * back, decoded replies become an AuthUser or a Session.
 */
#pragma once

#include "core/auth/session.h"
#include "features/auth/data/models/login_data.h"
#include "features/auth/data/models/login_request.h"
#include "features/auth/data/models/session_data.h"
#include "features/auth/data/models/verify_otp_request.h"
#include "features/auth/domain/entities/auth_user.h"
#include "features/auth/domain/entities/login_credentials.h"
#include "features/auth/domain/entities/otp_verification.h"

namespace tallora {

// Between the sign-in requests and replies and what the domain works with.
class AuthMapper {
 public:
  static AuthUser toAuthUser(const LoginData& data) { return AuthUser{data.userId, data.fullName}; }

  static LoginRequest toLoginRequest(const LoginCredentials& credentials) {
    return LoginRequest{credentials.email, credentials.password};
  }

  // The values are matched by position: userId fills idUser and code fills otpCode. Both are
  // QString, so reordering the fields of either struct would still compile and swap them.
  static VerifyOtpRequest toVerifyOtpRequest(const OtpVerification& verification) {
    return VerifyOtpRequest{verification.userId, verification.code};
  }

  // A field added to SessionData reaches the Session only if it is also copied here.
  static Session toSession(const SessionData& data) {
    Session session;
    session.accessToken = data.accessToken;
    session.refreshToken = data.refreshToken;
    session.userId = data.userId;
    session.tenantId = data.tenantId;
    session.role = data.role;
    session.fullName = data.fullName;
    session.sessionId = data.sessionId;
    session.deviceId = data.deviceId;
    session.companyName = data.companyName;
    session.ruc = data.ruc;
    return session;
  }
};

}  // namespace tallora
