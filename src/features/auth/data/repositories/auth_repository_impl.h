#pragma once

#include "features/auth/data/datasources/auth_remote_data_source.h"
#include "features/auth/domain/repositories/auth_repository.h"

#include <memory>

namespace tallora {

// Unwraps the envelope: its data when "success" is true and data came,
// otherwise an ApiException with the envelope's code and message (no status).
class AuthRepositoryImpl final : public AuthRepository {
 public:
  explicit AuthRepositoryImpl(std::shared_ptr<AuthRemoteDataSource> remote);

  QCoro::Task<AuthUser> login(LoginCredentials credentials) override;
  QCoro::Task<Session> verifyOtp(OtpVerification verification) override;
  QCoro::Task<> recoverPassword(QString email) override;
  QCoro::Task<> resetPassword(QString token, QString newPassword, QString confirmPassword) override;
  QCoro::Task<> changePassword(QString currentPassword, QString newPassword, QString confirmPassword) override;

 private:
  std::shared_ptr<AuthRemoteDataSource> remote_;
};

}  // namespace tallora
