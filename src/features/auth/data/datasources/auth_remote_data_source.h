#pragma once

#include "core/network/api_response.h"
#include "features/auth/data/models/login_data.h"
#include "features/auth/data/models/login_request.h"
#include "features/auth/data/models/session_data.h"
#include "features/auth/data/models/verify_otp_request.h"

#include <QCoroTask>

#include <memory>

namespace tallora {

class HttpClient;

// The two sign-in requests. Failures of the HTTP layer pass through unchanged;
// a body that is not an envelope with valid data is a FormatException.
class AuthRemoteDataSource {
 public:
  virtual ~AuthRemoteDataSource() = default;

  // POST "/auth/login".
  virtual QCoro::Task<ApiResponse<LoginData>> login(LoginRequest request) = 0;
  // POST "/auth/confirm-login".
  virtual QCoro::Task<ApiResponse<SessionData>> verifyOtp(VerifyOtpRequest request) = 0;
  // The password requests of password_requests.h.
  virtual QCoro::Task<> recoverPassword(QString email) = 0;
  virtual QCoro::Task<> resetPassword(QString token, QString newPassword, QString confirmPassword) = 0;
  virtual QCoro::Task<> changePassword(QString currentPassword, QString newPassword, QString confirmPassword) = 0;
};

// Sends both through the shared client, so they get its base address,
// timeouts and interceptors (device id, no bearer token on these paths).
class AuthRemoteDataSourceImpl final : public AuthRemoteDataSource {
 public:
  explicit AuthRemoteDataSourceImpl(std::shared_ptr<HttpClient> client);

  QCoro::Task<ApiResponse<LoginData>> login(LoginRequest request) override;
  QCoro::Task<ApiResponse<SessionData>> verifyOtp(VerifyOtpRequest request) override;
  QCoro::Task<> recoverPassword(QString email) override;
  QCoro::Task<> resetPassword(QString token, QString newPassword, QString confirmPassword) override;
  QCoro::Task<> changePassword(QString currentPassword, QString newPassword, QString confirmPassword) override;

 private:
  std::shared_ptr<HttpClient> client_;
};

}  // namespace tallora
