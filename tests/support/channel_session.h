#pragma once

#include "core/auth/session_channel_tokens.h"
#include "core/auth/session_notifier.h"
#include "core/auth/session_service.h"
#include "core/network/refresh_token_service.h"
#include "core/storage/secure_storage_service.h"
#include "sandbox_api/sandbox_auth.h"
#include "support/await_task.h"
#include "support/manual_clock.h"
#include "support/sandbox_sessions.h"

#include <chrono>
#include <memory>

namespace tallora::testing {

// A signed-in session as the live channels see it: the real session notifier
// over `storage`, renewing through the sandbox's refresh route, and its token
// source. Its own clock stands still, so it renews only when asked.
class ChannelSession {
 public:
  ChannelSession(std::shared_ptr<SecureStorageService> storage, std::shared_ptr<RefreshTokenService> refresh)
      : sessions_(std::make_shared<SessionServiceImpl>(storage, clock_)),
        notifier(std::make_shared<SessionNotifier>(sessions_, std::move(refresh), storage, clock_)),
        tokens(std::make_shared<SessionChannelTokens>(notifier)) {}
  ~ChannelSession() { notifier->dispose(); }
  ChannelSession(const ChannelSession&) = delete;
  ChannelSession& operator=(const ChannelSession&) = delete;

  // Stores a session of `userId` signed by the sandbox, valid for an hour, and restores it.
  QString signIn(sandbox::SandboxServer& server, const QString& tenantId, const QString& userId) {
    awaitTask(sessions_->saveSession(sandboxSession(server, userId, tenantId, QStringLiteral("Ana"))));
    awaitTask(notifier->restoreSession());
    return tokens->currentToken();
  }

  // The server's clock runs past every access token issued so far: from now on
  // it refuses them, while the session still holds its token and can renew it.
  static void expireAccessTokens(sandbox::SandboxServer& server) {
    sandbox::SandboxAuth::of(server)->advanceClock(std::chrono::hours(2));
  }

 private:
  ManualClock clock_{ManualClock::wallClockSecond()};
  std::shared_ptr<SessionService> sessions_;

 public:
  std::shared_ptr<SessionNotifier> notifier;
  std::shared_ptr<ChannelTokenSource> tokens;
};

}  // namespace tallora::testing
