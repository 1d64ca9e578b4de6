#pragma once

#include "core/errors/app_errors.h"
#include "features/users/domain/entities/admin_user.h"

#include <exception>

namespace tallora {

// A cashier the server created whose emission point was then refused: the
// user exists, so a retry assigns `user` and never creates it again.
class UserCreatedWithoutAssignment : public AppError {
 public:
  UserCreatedWithoutAssignment(AdminUser user, std::exception_ptr cause);

  const AdminUser& user() const { return user_; }
  std::exception_ptr cause() const { return cause_; }

 private:
  AdminUser user_;
  std::exception_ptr cause_;
};

}  // namespace tallora
