#pragma once

#include "core/auth/session.h"
#include "sandbox_api/sandbox_auth.h"
#include "sandbox_api/sandbox_server.h"

#include <QDateTime>

namespace tallora::testing {

// A session of `userId` for `tenantId` signed by the sandbox, as the sign-in
// would store it, valid for an hour on device "device-1".
inline Session sandboxSession(sandbox::SandboxServer& server, const QString& userId, const QString& tenantId,
                              const QString& fullName, const QString& role = QStringLiteral("OWNER")) {
  const auto tokens = sandbox::SandboxAuth::of(server)->issueSession(
      userId, tenantId, QStringLiteral("device-1"), QDateTime::currentDateTimeUtc().addSecs(3600));
  Session session;
  session.accessToken = tokens.accessToken;
  session.refreshToken = tokens.refreshToken;
  session.userId = userId;
  session.tenantId = tenantId;
  session.fullName = fullName;
  session.role = role;
  session.sessionId = QStringLiteral("session-") + tenantId.left(4);
  session.deviceId = QStringLiteral("device-1");
  return session;
}

}  // namespace tallora::testing
