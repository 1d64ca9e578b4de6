#pragma once

#include "features/auth/data/models/login_data.h"
#include "features/auth/domain/entities/auth_user.h"

namespace tallora {

class AuthMapper {
 public:
  static AuthUser toAuthUser(const LoginData& data) { return AuthUser{data.userId, data.fullName}; }
};

}  // namespace tallora
