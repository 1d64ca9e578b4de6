/*
 * Restores, stores and clears the signed-in session in the secure store, and keeps the list of
 * saved accounts beside it. Public methods put their work on one of two process-wide queues, one
 * for the session keys and one for the saved list. Restoring or storing a session also puts it at
 * the front of the saved list, so work on the first queue waits for work on the second. Nothing on
 * the second queue waits for the first, and that one-way order keeps the two from blocking each
 * other.
 */
#include "core/auth/session_service.h"

#include "core/async/serial_queue.h"
#include "core/auth/jwt_utils.h"
#include "core/auth/saved_accounts.h"
#include "core/auth/session_expired_exception.h"
#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/text/text_forms.h"

namespace tallora {
namespace {

using Storage = std::shared_ptr<SecureStorageService>;

// The queue is static because the stored keys are shared too: operations of two service instances
// must not interleave any more than those of one.
SerialQueue& activeSessionQueue() {
  static SerialQueue queue;
  return queue;
}

// Separate from the session queue because loadActiveSession and storeActiveSession await an upsert
// while they still occupy that one. Queued behind themselves, they would never finish.
SerialQueue& savedAccountsQueue() {
  static SerialQueue queue;
  return queue;
}


// Reads, repairs and writes back the saved accounts; only a list that is not
// a JSON array at all is discarded whole.
QCoro::Task<QList<Session>> loadSavedAccounts(Storage storage) {
  const auto raw = co_await storage->read(SecureStorageKeys::savedCompanyAccounts);
  if (isBlank(raw)) co_return QList<Session>{};

  const std::optional<SavedAccounts> accounts = readSavedAccounts(*raw);
  if (!accounts) {
    debugLog(QStringLiteral("[SESSION] Lista de cuentas guardadas ilegible; se descarta."));
    co_await storage->remove(SecureStorageKeys::savedCompanyAccounts);
    co_return QList<Session>{};
  }
  if (accounts->dropped > 0) {
    debugLog(QStringLiteral("[SESSION] Se descartaron %1 cuentas guardadas ilegibles.").arg(accounts->dropped));
  }
  // The list is written back after every readable load, even when nothing was dropped. Reading is
  // therefore also a write, and this coroutine must run inside savedAccountsQueue.
  co_await storage->write(SecureStorageKeys::savedCompanyAccounts, savedAccountsText(accounts->sessions));
  co_return accounts->sessions;
}

// Serves both as upsert and as removal, and must run inside savedAccountsQueue since it reads,
// changes and rewrites the list. With accounts of tenants A, B, C saved and tenant B given, a new
// B as `front` yields B, A, C; no `front` yields A, C.
QCoro::Task<> writeWithoutTenant(Storage storage, QString tenantId, std::optional<Session> front) {
  auto sessions = co_await loadSavedAccounts(storage);
  std::optional<Session> kept = front;
  for (const Session& saved : sessions) {
    // The active session's keys hold no e-mail: the saved one of the same user stays.
    if (kept && kept->email.isEmpty() && saved.tenantId == tenantId && saved.userId == kept->userId) {
      kept->email = saved.email;
    }
  }
  // Comes after the loop above, because this drops the very entry the e-mail is copied from.
  sessions.removeIf([&tenantId](const Session& saved) { return saved.tenantId == tenantId; });
  if (kept) sessions.prepend(*kept);
  co_await storage->write(SecureStorageKeys::savedCompanyAccounts, savedAccountsText(sessions));
}

QCoro::Task<> upsertSavedAccount(Storage storage, Session session) {
  // The lambda is a plain function, not a coroutine. writeWithoutTenant takes its arguments by
  // value into its own frame, so the running task does not depend on the captures.
  return savedAccountsQueue().run<void>(
      [storage, session] { return writeWithoutTenant(storage, session.tenantId, session); });
}

// `now` is the time of the call: queued work holds what it reads, and the
// clock may be gone by the time the queue reaches it.
QCoro::Task<std::optional<Session>> loadActiveSession(Storage storage, QDateTime now, bool allowExpired) {
  const auto accessToken = co_await storage->getAccessToken();
  if (isBlank(accessToken)) co_return std::nullopt;
  // Throws before anything is cleared, so the expired session stays stored and a later call with
  // `allowExpired` can still load it.
  if (!allowExpired && JwtUtils::isExpired(*accessToken, now)) throw SessionExpiredException();

  const auto refreshToken = co_await storage->getRefreshToken();
  const auto userId = co_await storage->getUserId();
  const auto tenantId = co_await storage->getTenantId();
  const auto role = co_await storage->getRole();
  const auto fullName = co_await storage->getFullName();
  const auto sessionId = co_await storage->getSessionId();
  const auto deviceId = co_await storage->getDeviceId();
  const auto companyName = co_await storage->getCompanyName();
  const auto ruc = co_await storage->getCompanyRuc();
  // The name, company name and RUC may be missing and become empty strings below. The other values
  // are dereferenced there without a further test, so each of them has to be part of this
  // condition.
  const bool incomplete = isBlank(refreshToken) || isBlank(userId) || isBlank(tenantId) || isBlank(role) ||
                          isBlank(sessionId) || isBlank(deviceId);
  if (incomplete) {
    co_await storage->clearSession();
    co_return std::nullopt;
  }

  const Session session{
      .accessToken = *accessToken,
      .refreshToken = *refreshToken,
      .userId = *userId,
      .fullName = fullName.value_or(QString()),
      .role = *role,
      .tenantId = *tenantId,
      .sessionId = *sessionId,
      .deviceId = *deviceId,
      .companyName = companyName.value_or(QString()),
      .ruc = ruc.value_or(QString()),
  };
  // The e-mail is not set on `session`; writeWithoutTenant fills it in on its own copy only, so
  // the caller does not get it from here.
  co_await upsertSavedAccount(storage, session);
  co_return session;
}

QCoro::Task<> storeActiveSession(Storage storage, Session session) {
  // An unreadable token fails here, before anything is written.
  const QString tenantId = JwtUtils::tenantId(session.accessToken).value_or(session.tenantId.trimmed());

  // The keys are written one at a time, so a failure midway can leave a mix of old and new values.
  // Running inside activeSessionQueue keeps other session operations from seeing the steps in
  // between.
  co_await storage->saveAccessToken(session.accessToken);
  co_await storage->saveRefreshToken(session.refreshToken);
  co_await storage->saveUserId(session.userId);
  co_await storage->saveTenantId(tenantId);
  co_await storage->saveRole(session.role);
  co_await storage->saveFullName(session.fullName);
  co_await storage->saveSessionId(session.sessionId);
  co_await storage->saveDeviceId(session.deviceId);
  co_await storage->saveCompanyName(session.companyName);
  co_await storage->saveCompanyRuc(session.ruc);

  // The names and the RUC are optional and not checked.
  const QList<std::pair<QString, QString>> checks = {
      {QStringLiteral("accessToken"), SecureStorageKeys::accessToken},
      {QStringLiteral("refreshToken"), SecureStorageKeys::refreshToken},
      {QStringLiteral("userId"), SecureStorageKeys::userId},
      {QStringLiteral("tenantId"), SecureStorageKeys::tenantId},
      {QStringLiteral("role"), SecureStorageKeys::role},
      {QStringLiteral("sessionId"), SecureStorageKeys::sessionId},
      {QStringLiteral("deviceId"), SecureStorageKeys::deviceId},
  };
  // Reads the required keys back and tests only that they are not blank, not that they equal what
  // was written. A session passed in with a blank role and device id therefore fails here too,
  // listing "role, deviceId".
  QStringList missing;
  for (const auto& check : checks) {
    if (isBlank(co_await storage->read(check.second))) missing << check.first;
  }
  if (!missing.isEmpty()) {
    // Cleared before the throw so that no partial session is left to restore. The saved accounts
    // are still untouched at this point.
    co_await storage->clearSession();
    throw StateError(QStringLiteral("No se pudo persistir completamente la sesión. Campos faltantes: ") +
                     missing.join(QStringLiteral(", ")));
  }
  // Built apart: g++ 12 destroys braced temporaries inside a co_await twice.
  const Session saved = session.copyWith({.tenantId = tenantId});
  // Saved under the tenant that was stored, which comes from the token when it names one. With
  // "t2" in the token and "t1" in the session, both places hold "t2".
  co_await upsertSavedAccount(storage, saved);
}

}  // namespace

// The clock is kept as a plain pointer and not owned, so it must outlive the calls to getSession.
SessionServiceImpl::SessionServiceImpl(std::shared_ptr<SecureStorageService> storage, const Clock& clock)
    : storage_(std::move(storage)), clock_(&clock) {}

// The queued operations hold the store and the time of the call, never this
// service or its clock: they may run after both are gone.
QCoro::Task<std::optional<Session>> SessionServiceImpl::getSession(bool allowExpired) {
  return activeSessionQueue().run<std::optional<Session>>(
      [storage = storage_, now = clock_->now(), allowExpired] { return loadActiveSession(storage, now, allowExpired); });
}

QCoro::Task<> SessionServiceImpl::saveSession(Session session) {
  return activeSessionQueue().run<void>(
      [storage = storage_, session] { return storeActiveSession(storage, session); });
}

QCoro::Task<> SessionServiceImpl::clearSession() {
  return activeSessionQueue().run<void>([storage = storage_] { return storage->clearSession(); });
}

QCoro::Task<QList<Session>> SessionServiceImpl::getSavedSessions() {
  return savedAccountsQueue().run<QList<Session>>([storage = storage_] { return loadSavedAccounts(storage); });
}

QCoro::Task<> SessionServiceImpl::removeSavedSession(Session session) {
  // Only the tenant id is used. The active session is not ended, and if it belongs to this tenant
  // the next successful getSession puts its account back in the list.
  return savedAccountsQueue().run<void>(
      [storage = storage_, tenantId = session.tenantId] { return writeWithoutTenant(storage, tenantId, std::nullopt); });
}

QCoro::Task<> SessionServiceImpl::clearSavedSessions() {
  return savedAccountsQueue().run<void>(
      [storage = storage_] { return storage->remove(SecureStorageKeys::savedCompanyAccounts); });
}

QCoro::Task<> SessionServiceImpl::replaceSavedSessions(QList<Session> sessions) {
  return savedAccountsQueue().run<void>([storage = storage_, sessions] {
    return storage->write(SecureStorageKeys::savedCompanyAccounts, savedAccountsText(sessions));
  });
}

}  // namespace tallora
