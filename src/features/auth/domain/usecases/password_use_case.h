#pragma once

#include "features/auth/domain/repositories/auth_repository.h"

#include <memory>

namespace tallora {

// The password screens' requests: recovery by e-mail, reset by the mailed
// token, and the signed-in user's change. Each completes once the server
// accepted it; a refusal reaches the caller unchanged.
class PasswordUseCase {
 public:
  explicit PasswordUseCase(std::shared_ptr<AuthRepository> repository) : repository_(std::move(repository)) {}

  QCoro::Task<> recover(QString email) const { return repository_->recoverPassword(std::move(email)); }
  QCoro::Task<> reset(QString token, QString newPassword, QString confirmPassword) const {
    return repository_->resetPassword(std::move(token), std::move(newPassword), std::move(confirmPassword));
  }
  QCoro::Task<> change(QString currentPassword, QString newPassword, QString confirmPassword) const {
    return repository_->changePassword(std::move(currentPassword), std::move(newPassword), std::move(confirmPassword));
  }

 private:
  std::shared_ptr<AuthRepository> repository_;
};

}  // namespace tallora
