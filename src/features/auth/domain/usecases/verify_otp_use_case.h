#pragma once

#include "features/auth/domain/repositories/auth_repository.h"

#include <memory>

namespace tallora {

// Confirms the sign-in with the mailed code and yields the session.
class VerifyOtpUseCase {
 public:
  explicit VerifyOtpUseCase(std::shared_ptr<AuthRepository> repository) : repository_(std::move(repository)) {}

  QCoro::Task<Session> call(OtpVerification verification) const {
    return repository_->verifyOtp(std::move(verification));
  }

 private:
  std::shared_ptr<AuthRepository> repository_;
};

}  // namespace tallora
