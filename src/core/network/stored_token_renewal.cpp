/*
 * Decides from the store's contents whether to adopt its tokens, spend its refresh token or leave
 * it alone. The store is read first, again once the reply is in, and its logout mark once more
 * after the writes, because other windows can change it while a co_await is suspended. Exceptions
 * raised on the way become the failed outcome, so callers look at the result instead of catching.
 */
#include "core/network/stored_token_renewal.h"

#include "core/auth/jwt_utils.h"
#include "core/errors/app_errors.h"
#include "core/network/refresh_token_service.h"
#include "core/storage/secure_storage_service.h"

namespace tallora {
namespace {

QString trimmedOrEmpty(const std::optional<QString>& value) { return value.value_or(QString()).trimmed(); }

// The bound is inclusive: a token that expires exactly at `moment` still passes.
bool expiresAfter(const QString& token, const QDateTime& moment) {
  try {
    return JwtUtils::expiration(token) >= moment;
  } catch (const AppError&) {
    return false;  // unreadable: renewed rather than trusted
  }
}

}  // namespace

QCoro::Task<StoredRenewal> renewStoredTokens(std::shared_ptr<SecureStorageService> storage,
                                             std::shared_ptr<RefreshTokenService> refreshService, QString deviceId,
                                             QString replacing, QDateTime renewBefore, QString sessionId) {
  StoredRenewal result;
  try {
    const QString storedAccess = trimmedOrEmpty(co_await storage->getAccessToken());
    const QString storedRefresh = trimmedOrEmpty(co_await storage->getRefreshToken());
    const QString storedSessionId = trimmedOrEmpty(co_await storage->getSessionId());
    const QString device = deviceId.trimmed();
    const QString own = sessionId.trimmed();
    // Sessions are compared only when both ids are known; with either one blank the renewal goes
    // on with whatever is stored.
    if (!own.isEmpty() && !storedSessionId.isEmpty() && storedSessionId != own) {
      const bool closed = co_await isSessionClosed(storage, own);
      result.outcome = closed ? StoredRenewal::Outcome::closed : StoredRenewal::Outcome::replaced;
      co_return result;
    }
    if (storedRefresh.isEmpty() || device.isEmpty()) co_return result;
    // Example: `replacing` is "A" and renewBefore is 12:05. A stored "B" that expires at 12:10 is
    // adopted; a stored "A", or a "B" that expires at 12:01, leads to a request.
    if (!storedAccess.isEmpty() && storedAccess != replacing.trimmed() && expiresAfter(storedAccess, renewBefore)) {
      result.outcome = StoredRenewal::Outcome::adopted;
      result.accessToken = storedAccess;
      result.refreshToken = storedRefresh;
      co_return result;
    }

    // Recorded before the request, so a failed result also names the token that may have been
    // spent.
    result.spentRefreshToken = storedRefresh;
    const auto reply = co_await refreshService->refreshToken(device, storedRefresh);
    const QString access = reply.data ? reply.data->accessToken.trimmed() : QString();
    const QString refresh = reply.data ? reply.data->refreshToken.trimmed() : QString();
    if (access.isEmpty() || refresh.isEmpty()) {
      throw StateError(QStringLiteral("Refresh Token no devolvió una sesión completa."));
    }

    // A logout in another window does not take this lock: the mark it leaves
    // before clearing the keys is what says the session is over.
    const bool closedBefore = co_await isSessionClosed(storage, storedSessionId);
    if (closedBefore) {
      result.outcome = StoredRenewal::Outcome::closed;
      co_return result;
    }
    const QString current = trimmedOrEmpty(co_await storage->getRefreshToken());
    // An empty value means the keys were cleared without a logout mark, and an unchanged one that
    // nobody stored a new token; both go on to the writes.
    if (!current.isEmpty() && current != storedRefresh) {
      // A sign-in meanwhile: its tokens are the caller's only if it is the caller's session.
      const QString nowStored = trimmedOrEmpty(co_await storage->getSessionId());
      // A caller that gave no session id adopts whichever session is stored now.
      if (!own.isEmpty() && nowStored != own) {
        result.outcome = StoredRenewal::Outcome::replaced;
        co_return result;
      }
      result.outcome = StoredRenewal::Outcome::adopted;
      result.accessToken = trimmedOrEmpty(co_await storage->getAccessToken());
      result.refreshToken = current;
      co_return result;
    }
    co_await storage->saveAccessToken(access);
    co_await storage->saveRefreshToken(refresh);
    // Marked while the pair was written: the logout's clearing may have run
    // before these writes, so they are taken back.
    const bool closedWhileWriting = co_await isSessionClosed(storage, storedSessionId);
    if (closedWhileWriting) {
      co_await storage->clearSession();
      result.outcome = StoredRenewal::Outcome::closed;
      co_return result;
    }
    result.outcome = StoredRenewal::Outcome::renewed;
    result.accessToken = access;
    result.refreshToken = refresh;
  } catch (...) {
    // Storage errors end here as well as request errors and incomplete replies.
    result.outcome = StoredRenewal::Outcome::failed;
    result.failure = std::current_exception();
  }
  co_return result;
}

QCoro::Task<bool> isSessionClosed(std::shared_ptr<SecureStorageService> storage, QString sessionId) {
  const QString id = sessionId.trimmed();
  // Without this test a blank id would equal a blank mark, and a session without an id would count
  // as closed.
  if (id.isEmpty()) co_return false;
  const QString closed = trimmedOrEmpty(co_await storage->getClosedSessionId());
  co_return closed == id;
}

}  // namespace tallora
