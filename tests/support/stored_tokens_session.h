#pragma once

#include "core/auth/session.h"
#include "core/auth/session_providers.h"
#include "core/providers/provider_container.h"
#include "core/storage/secure_storage_service.h"
#include "core/storage/storage_providers.h"
#include "support/await_task.h"

namespace tallora::testing {

// Signs `session` in on `container` with the tokens and session id that its
// secure store holds, as a sign-in leaves both: a window's requests carry the
// session it holds, so a fixture that stores a token and activates a session
// it built gives that session the token.
inline void activateWithStoredTokens(ProviderContainer& container, Session session) {
  const auto storage = container.read(secureStorageProvider);
  session.accessToken = awaitTask(storage->getAccessToken()).value_or(session.accessToken);
  session.refreshToken = awaitTask(storage->getRefreshToken()).value_or(session.refreshToken);
  session.sessionId = awaitTask(storage->getSessionId()).value_or(session.sessionId);
  container.read(sessionProvider)->activateStagedSession(session);
}

}  // namespace tallora::testing
