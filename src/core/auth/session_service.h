#pragma once

#include "core/auth/session.h"
#include "core/storage/secure_storage_service.h"
#include "core/time/clock.h"

#include <QCoroTask>
#include <QList>

#include <memory>
#include <optional>

namespace tallora {

// Keeps the active session in the secure store and the saved company accounts
// (newest first, one per tenant). Operations on the active session and on the
// saved accounts run through two process-wide queues, always taken in that order.
class SessionService {
 public:
  virtual ~SessionService() = default;

  // None when nothing complete is stored (incomplete keys are cleared). Fails
  // with SessionExpiredException when the token has expired, unless allowed.
  // A session found moves to the front of the saved accounts.
  virtual QCoro::Task<std::optional<Session>> getSession(bool allowExpired = false) = 0;
  // Writes and verifies the session keys, then saves the account at the front.
  virtual QCoro::Task<> saveSession(Session session) = 0;
  // Clears the session keys; the saved accounts stay.
  virtual QCoro::Task<> clearSession() = 0;

  virtual QCoro::Task<QList<Session>> getSavedSessions() = 0;
  // Removes the saved account of the session's tenant.
  virtual QCoro::Task<> removeSavedSession(Session session) = 0;
  virtual QCoro::Task<> clearSavedSessions() = 0;
  // Writes `sessions` as the saved accounts, in their order.
  virtual QCoro::Task<> replaceSavedSessions(QList<Session> sessions) = 0;
};

class SessionServiceImpl final : public SessionService {
 public:
  explicit SessionServiceImpl(std::shared_ptr<SecureStorageService> storage, const Clock& clock = systemClock());

  QCoro::Task<std::optional<Session>> getSession(bool allowExpired = false) override;
  QCoro::Task<> saveSession(Session session) override;
  QCoro::Task<> clearSession() override;
  QCoro::Task<QList<Session>> getSavedSessions() override;
  QCoro::Task<> removeSavedSession(Session session) override;
  QCoro::Task<> clearSavedSessions() override;
  QCoro::Task<> replaceSavedSessions(QList<Session> sessions) override;

 private:
  std::shared_ptr<SecureStorageService> storage_;
  const Clock* clock_;
};

}  // namespace tallora
