/*
 * Joins the domain's repository interface to the remote data source. A sign-in call maps its input
 * to a request, awaits the envelope, unwraps it and maps the data back to a domain type. The
 * password calls have no envelope to unwrap and are forwarded as they are.
 */
#include "features/auth/data/repositories/auth_repository_impl.h"

#include "core/network/api_exception.h"
#include "features/auth/data/mappers/auth_mapper.h"

namespace tallora {

namespace {

template <typename T>
T unwrap(ApiResponse<T> response) {
  // Success without data is refused too, which makes the dereference below valid.
  if (!response.success || !response.data) throw ApiException(response.code, response.message);
  return std::move(*response.data);
}

}  // namespace

AuthRepositoryImpl::AuthRepositoryImpl(std::shared_ptr<AuthRemoteDataSource> remote) : remote_(std::move(remote)) {}

QCoro::Task<AuthUser> AuthRepositoryImpl::login(LoginCredentials credentials) {
  // Keeps the data source alive across the wait, even if this repository is destroyed meanwhile.
  const std::shared_ptr<AuthRemoteDataSource> remote = remote_;
  LoginRequest request = AuthMapper::toLoginRequest(credentials);
  // unwrap throws inside the coroutine, so a refused sign-in surfaces where the caller awaits the
  // task.
  co_return AuthMapper::toAuthUser(unwrap(co_await remote->login(std::move(request))));
}

QCoro::Task<Session> AuthRepositoryImpl::verifyOtp(OtpVerification verification) {
  const std::shared_ptr<AuthRemoteDataSource> remote = remote_;
  VerifyOtpRequest request = AuthMapper::toVerifyOtpRequest(verification);
  co_return AuthMapper::toSession(unwrap(co_await remote->verifyOtp(std::move(request))));
}

QCoro::Task<> AuthRepositoryImpl::recoverPassword(QString email) { return remote_->recoverPassword(std::move(email)); }

QCoro::Task<> AuthRepositoryImpl::resetPassword(QString token, QString newPassword, QString confirmPassword) {
  return remote_->resetPassword(std::move(token), std::move(newPassword), std::move(confirmPassword));
}

QCoro::Task<> AuthRepositoryImpl::changePassword(QString currentPassword, QString newPassword,
                                                 QString confirmPassword) {
  return remote_->changePassword(std::move(currentPassword), std::move(newPassword), std::move(confirmPassword));
}

}  // namespace tallora
