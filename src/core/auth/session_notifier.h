#pragma once

#include "core/auth/session.h"
#include "core/auth/session_service.h"
#include "core/auth/session_state.h"
#include "core/network/stored_token_renewal.h"
#include "core/providers/state_notifier.h"
#include "core/storage/secure_storage_service.h"
#include "core/time/clock.h"

#include <QCoroTask>
#include <QPointer>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tallora {

class RefreshTokenService;

// Owns the signed-in account: restores it at start-up, renews the access token
// 120 seconds before it expires, retries failed renewals (2, 5, 10, 20, 30,
// then every 60 s) while the user stays signed in, adopts tokens the HTTP
// layer renewed, signs out, and carries the steps of an account switch.
class SessionNotifier final : public StateNotifier<SessionState> {
 public:
  // How long before expiry the access token is renewed.
  static constexpr std::chrono::seconds kRefreshMargin{120};

  SessionNotifier(std::shared_ptr<SessionService> sessionService,
                  std::shared_ptr<RefreshTokenService> refreshTokenService,
                  std::shared_ptr<SecureStorageService> secureStorage, Clock& clock = systemClock(),
                  QObject* parent = nullptr);
  ~SessionNotifier() override;

  // Decides the start state from the secure store. Ignored while loading or
  // switching accounts. Always leaves `isLoading` off when it ends.
  QCoro::Task<> restoreSession();
  // Renews now when the token expires within 120 s, else (re)arms the timer.
  QCoro::Task<> refreshIfNeeded();
  // Adopts tokens of this window's session that someone else stored, or signs
  // out when the user signed out of it in another window; tokens of another
  // session are never taken. Never fails.
  QCoro::Task<> synchronizeTokens();
  // The session this window's requests act for: the one an account switch
  // staged while the switch runs, else the signed-in one; none while signed out.
  std::optional<Session> requestSession() const;
  // A live channel's token was refused: adopts a newer stored token or renews,
  // unless the session already moved past `refused`. The access token held
  // afterwards (still `refused` when no renewal could be had now), empty when
  // signed out. Never fails.
  QCoro::Task<QString> renewRefusedToken(QString refused);
  // Signs out: marks the session closed in the store (for the other windows,
  // and renewals they have under way), clears the session keys, removes this
  // account from the saved accounts and tells the other windows. A mark the
  // store refuses is logged and does not keep the keys. Ignored while loading.
  QCoro::Task<> logout();

  // Account switching. `stageSession` renews an expiring token, writes the
  // account as the stored session and puts it first in the saved accounts,
  // while the published state still shows the previous account.
  QCoro::Task<Session> stageSession(Session session);
  void activateStagedSession(const Session& session);
  // Puts the previous account's keys back (or clears them when there was none).
  QCoro::Task<> discardStagedSession(Session session, bool removeSavedAccount = true);
  // Stage, then activate.
  QCoro::Task<> saveSession(Session session);
  // The saved company accounts, and putting back a list read before a step
  // that changed it (a sign-in that did not end); raises the revision.
  QCoro::Task<QList<Session>> savedAccounts();
  QCoro::Task<> restoreSavedAccounts(QList<Session> accounts);

  // Ends a session the user did not close (a revocation, a session the server
  // no longer knows): signs out as `logout` does, leaves one log line naming
  // `reason`, and keeps `notice` in the state for the page the user lands on.
  QCoro::Task<> endSession(QString notice, QString reason);
  // The server refused to renew the session: clears it (saved accounts stay)
  // and, when one was signed in, leaves the refused renewal's notice.
  QCoro::Task<> endRefusedSession();
  // The landing page showed the notice.
  void acknowledgeEndNotice();
  // Texts of the sessions that end without the user asking.
  static QString refusedRenewalNotice();
  // With the server's reason when it gave one (e.g. the account was blocked).
  static QString revokedSessionNotice(const QString& reason = {});
  static QString closedElsewhereNotice();
  static QString replacedElsewhereNotice();

  // Fails with a StateError while a switch runs.
  void beginAccountSwitch();
  void endAccountSwitch();
  // Runs `action` between begin and end; its result or failure passes on.
  template <typename T>
  QCoro::Task<T> runAccountSwitch(std::function<QCoro::Task<T>()> action);

  // A one-time token that lets the first start after a fresh sign-in skip the
  // biometric gate; it works at most once.
  QString issueOtpBootstrapToken();
  bool consumeOtpBootstrapToken(const std::optional<QString>& token);

  // Renews when the application comes back to the foreground.
  void handleApplicationState(Qt::ApplicationState applicationState);

 protected:
  void onDisposed() override;

 private:
  void _scheduleTokenRefresh(const QString& token);
  QCoro::Task<> _refreshSession();
  // `startedFor`: the session the renewal began for; once the window no
  // longer holds it, the renewal's outcome is dropped.
  QCoro::Task<> _renewStoredTokens(std::optional<Session> startedFor);
  // Adopts, keeps or fails a renewal's outcome, still under its lock.
  QCoro::Task<> _settleRenewal(StoredRenewal renewal);
  void _scheduleRefreshRetry();
  void _cancelRefreshTimer();
  void _cancelRefreshRetry();
  QCoro::Task<> _clearSession();
  void _setUnauthenticated();
  // The user signed out of this session in another window: signs out without
  // touching the store, which that logout cleared.
  void _followLogout();
  // Signs out without touching the store, which holds another window's
  // session or none, and leaves `notice` for the sign-in page.
  void _leaveSession(const QString& notice, const QString& reason);
  // Follows a logout of the held session recorded in the store; true when it did.
  QCoro::Task<bool> _followIfClosed();
  // Whether the window is still signed in to `startedFor` (any state when none).
  bool _holds(const std::optional<Session>& startedFor) const;
  void _noteUnaskedEnd(const QString& notice, const QString& reason);
  // Takes the renewal lock, then adopts.
  QCoro::Task<> _synchronizeTokens();
  // Takes the stored tokens into the session when they differ from its own.
  QCoro::Task<> _adoptStoredTokens();

  // Whether the notifier behind `self` was destroyed or disposed. Static: after
  // an await `this` may point at freed memory, so only the pointer is asked.
  static bool _gone(const QPointer<SessionNotifier>& self) { return !self || self->isDisposed(); }

  std::shared_ptr<SessionService> sessionService_;
  std::shared_ptr<RefreshTokenService> refreshTokenService_;
  std::shared_ptr<SecureStorageService> secureStorage_;
  Clock& clock_;
  std::unique_ptr<TimerHandle> refreshTimer_;
  std::unique_ptr<TimerHandle> retryTimer_;
  int retryAttempt_ = 0;
  bool refreshing_ = false;
  std::optional<QString> otpBootstrapToken_;
  // Staged by an account switch that has not ended.
  std::optional<Session> staged_;
};

template <typename T>
QCoro::Task<T> SessionNotifier::runAccountSwitch(std::function<QCoro::Task<T>()> action) {
  beginAccountSwitch();
  const QPointer<SessionNotifier> self(this);
  std::exception_ptr failure;
  if constexpr (std::is_void_v<T>) {
    try {
      co_await action();
    } catch (...) {
      failure = std::current_exception();
    }
    if (self) endAccountSwitch();
    if (failure) std::rethrow_exception(failure);
  } else {
    std::optional<T> result;
    try {
      result.emplace(co_await action());
    } catch (...) {
      failure = std::current_exception();
    }
    if (self) endAccountSwitch();
    if (failure) std::rethrow_exception(failure);
    co_return std::move(*result);
  }
}

}  // namespace tallora
