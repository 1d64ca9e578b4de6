#include "features/auth/data/repositories/auth_repository_impl.h"

#include "core/network/api_exception.h"
#include "features/auth/data/mappers/auth_mapper.h"

namespace tallora {

namespace {

template <typename T>
T unwrap(ApiResponse<T> response) {
  if (!response.success || !response.data) throw ApiException(response.code, response.message);
  return std::move(*response.data);
}

}  // namespace

AuthRepositoryImpl::AuthRepositoryImpl(std::shared_ptr<AuthRemoteDataSource> remote) : remote_(std::move(remote)) {}

QCoro::Task<AuthUser> AuthRepositoryImpl::login(LoginRequest request) {
  const std::shared_ptr<AuthRemoteDataSource> remote = remote_;
  co_return AuthMapper::toAuthUser(unwrap(co_await remote->login(std::move(request))));
}

QCoro::Task<SessionData> AuthRepositoryImpl::verifyOtp(VerifyOtpRequest request) {
  const std::shared_ptr<AuthRemoteDataSource> remote = remote_;
  co_return unwrap(co_await remote->verifyOtp(std::move(request)));
}

}  // namespace tallora
