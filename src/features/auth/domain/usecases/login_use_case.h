#pragma once

#include "features/auth/domain/repositories/auth_repository.h"

#include <memory>

namespace tallora {

// Identifies the user by e-mail and password. The form has validated both.
class LoginUseCase {
 public:
  explicit LoginUseCase(std::shared_ptr<AuthRepository> repository) : repository_(std::move(repository)) {}

  QCoro::Task<AuthUser> call(LoginCredentials credentials) const { return repository_->login(std::move(credentials)); }

 private:
  std::shared_ptr<AuthRepository> repository_;
};

}  // namespace tallora
