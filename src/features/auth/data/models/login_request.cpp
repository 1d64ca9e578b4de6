/*
 * Writes the first step's JSON body, and a text form that leaves the password out altogether.
 */
#include "features/auth/data/models/login_request.h"

namespace tallora {

QJsonObject LoginRequest::toJson() const {
  return QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}};
}

QString LoginRequest::toString() const { return QStringLiteral("LoginRequest(email: ") + email + u')'; }

}  // namespace tallora
