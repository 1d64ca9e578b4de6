/*
 * Sends the sign-in and password requests over one shared HttpClient. The two sign-in calls post a
 * JSON body, await the reply and decode its envelope, leaving "data" to the model's own fromJson.
 * The three password calls pass their arguments to free functions and return the task those give
 * back.
 */
#include "features/auth/data/datasources/auth_remote_data_source.h"

#include "core/network/http/http_client.h"
#include "features/auth/data/datasources/password_requests.h"

namespace tallora {

namespace {

// Envelope "data" must be an object for either model.
QJsonObject requireObject(const QJsonValue& data, const QString& model) {
  // An array here gives the text LoginData: "data" no es un objeto JSON., so the model name tells
  // which reply was malformed.
  if (!data.isObject()) throw FormatException(model + QStringLiteral(": \"data\" no es un objeto JSON."));
  return data.toObject();
}

}  // namespace

AuthRemoteDataSourceImpl::AuthRemoteDataSourceImpl(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

QCoro::Task<ApiResponse<LoginData>> AuthRemoteDataSourceImpl::login(LoginRequest request) {
  // This copy lives in the coroutine frame, so the client outlasts the wait even if the data
  // source is destroyed before the reply arrives.
  const std::shared_ptr<HttpClient> client = client_;
  HttpBody body = QJsonValue(request.toJson());
  const HttpResponse reply = co_await client->post(QStringLiteral("/auth/login"), std::move(body));
  co_return ApiResponse<LoginData>::fromJson(reply.requireJsonObject(), [](const QJsonValue& data) {
    return LoginData::fromJson(requireObject(data, QStringLiteral("LoginData")));
  });
}

QCoro::Task<ApiResponse<SessionData>> AuthRemoteDataSourceImpl::verifyOtp(VerifyOtpRequest request) {
  const std::shared_ptr<HttpClient> client = client_;
  HttpBody body = QJsonValue(request.toJson());
  const HttpResponse reply = co_await client->post(QStringLiteral("/auth/confirm-login"), std::move(body));
  co_return ApiResponse<SessionData>::fromJson(reply.requireJsonObject(), [](const QJsonValue& data) {
    return SessionData::fromJson(requireObject(data, QStringLiteral("SessionData")));
  });
}

// Not a coroutine itself: client_ is copied into the callee's by-value parameter, which holds the
// client during the request.
QCoro::Task<> AuthRemoteDataSourceImpl::recoverPassword(QString email) {
  return sendPasswordRecovery(client_, std::move(email));
}

QCoro::Task<> AuthRemoteDataSourceImpl::resetPassword(QString token, QString newPassword, QString confirmPassword) {
  return sendPasswordReset(client_, std::move(token), std::move(newPassword), std::move(confirmPassword));
}

QCoro::Task<> AuthRemoteDataSourceImpl::changePassword(QString currentPassword, QString newPassword,
                                                       QString confirmPassword) {
  return sendPasswordChange(client_, std::move(currentPassword), std::move(newPassword), std::move(confirmPassword));
}

}  // namespace tallora
