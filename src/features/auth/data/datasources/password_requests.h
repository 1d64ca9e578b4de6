#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tallora {

class HttpClient;

// The password requests the screens send through the shared client. Each
// completes when the server accepted it (its reply is not read) and fails
// with the client's error otherwise.

// POST "/auth/forgot-password?email=…" with the address trimmed, no body.
QCoro::Task<> sendPasswordRecovery(std::shared_ptr<HttpClient> client, QString email);

// POST "/auth/reset-password" {"token", "newPassword", "confirmPassword"};
// the token trimmed, the passwords exactly as typed.
QCoro::Task<> sendPasswordReset(std::shared_ptr<HttpClient> client, QString token, QString newPassword,
                                QString confirmPassword);

// POST "/auth/change-password" {"currentPassword", "newPassword", "confirmPassword"},
// as typed; the client adds the access token.
QCoro::Task<> sendPasswordChange(std::shared_ptr<HttpClient> client, QString currentPassword, QString newPassword,
                                 QString confirmPassword);

}  // namespace tallora
