/*
 * Keeps the signed-in session in published state and in secure storage, renews its tokens before
 * they expire, and follows logins and logouts made in other windows. A timer set from the token's
 * expiry starts a renewal, which ends in new tokens, a delayed retry or a signed-out state. One
 * renewal runs at a time here, and a lock per device orders the windows. The notifier may be gone
 * or hold another session after a co_await, so state is checked again there. An account switch
 * begins, stages a session, activates or discards it, then ends.
 */
#include "core/auth/session_notifier.h"

#include "core/async/detached.h"
#include "core/auth/jwt_utils.h"
#include "core/auth/session_expired_exception.h"
#include "core/auth/session_refusal.h"
#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/network/refresh_token_service.h"
#include "core/network/renewal_lock.h"
#include "core/storage/session_change_signal.h"
#include "core/text/text_forms.h"

#include <QUuid>

#include <algorithm>
#include <array>

namespace tallora {
namespace {

using namespace std::chrono_literals;

// Waits between retries after transient failures, indexed by the number of retries already
// scheduled.
constexpr std::array<std::chrono::milliseconds, 6> kRetryDelays{2s, 5s, 10s, 20s, 30s, 60s};


// Names neither the accounts revision nor the end notice; callers that change those, such as
// _leaveSession, add them to a copy so that everything is published in one step.
const SessionStatePatch kSignedOut{.isLoading = false,
                                   .isAuthenticated = false,
                                   .isInitialized = true,
                                   .isRecoveryPending = false,
                                   .clearSession = true};

}  // namespace

SessionNotifier::SessionNotifier(std::shared_ptr<SessionService> sessionService,
                                 std::shared_ptr<RefreshTokenService> refreshTokenService,
                                 std::shared_ptr<SecureStorageService> secureStorage, Clock& clock, QObject* parent)
    : StateNotifier<SessionState>(SessionState{}, parent),
      sessionService_(std::move(sessionService)),
      refreshTokenService_(std::move(refreshTokenService)),
      secureStorage_(std::move(secureStorage)),
      clock_(clock) {
  // A logout in another window reaches this one at once, idle or not.
  SessionChangeSignal::watch(*secureStorage_, this, [this] {
    // Runs detached because a signal handler cannot await; synchronizeTokens swallows its own
    // failures.
    if (!isDisposed()) runDetached(synchronizeTokens());
  });
}

SessionNotifier::~SessionNotifier() = default;

// Drops both timers so that no callback starts a renewal for a disposed notifier.
void SessionNotifier::onDisposed() {
  _cancelRefreshTimer();
  _cancelRefreshRetry();
}

// ---- renewal ----------------------------------------------------------------

void SessionNotifier::_scheduleTokenRefresh(const QString& token) {
  if (isDisposed()) return;
  // At most one expiry timer exists: the old one goes first, even when the new token turns out to
  // be blank or unreadable.
  _cancelRefreshTimer();
  const QString trimmed = token.trimmed();
  if (trimmed.isEmpty()) return;
  std::chrono::milliseconds delay{};
  try {
    // If the margin were 60 s, a token with 300 s left would arm a timer for 240 s, and one with
    // 45 s left would give -15 s and be renewed at once.
    delay = JwtUtils::remainingTime(trimmed, clock_.now()) - kRefreshMargin;
  } catch (const AppError&) {
    return;  // a token whose expiry cannot be read schedules nothing
  }
  if (delay > 0ms) {
    refreshTimer_ = clock_.startTimer(delay, [this] {
      if (!isDisposed()) runDetached(_refreshSession());
    });
  } else {
    // When called from inside a renewal, this finds refreshing_ set and returns, so a new token
    // that is already within the margin does not start a loop.
    runDetached(_refreshSession());
  }
}

// Runs one renewal and decides what its failure means. A refusal ends the session, anything else
// keeps the user signed in and schedules a retry, so a transient failure is not thrown to the
// caller.
QCoro::Task<> SessionNotifier::_refreshSession() {
  if (isDisposed() || refreshing_) co_return;
  // Set before the first co_await, so a second caller that arrives during the wait returns at once
  // instead of spending the same refresh token twice.
  refreshing_ = true;
  _cancelRefreshTimer();
  const QPointer<SessionNotifier> self(this);
  // A copy, not a reference: the state may change during the renewal, and _holds compares it with
  // this starting point.
  const std::optional<Session> startedFor = state().session;

  std::exception_ptr failure;
  try {
    co_await _renewStoredTokens(startedFor);
  } catch (...) {
    // The exception is carried out of the handler because C++ does not allow co_await inside a
    // catch block, and ending the session needs one.
    failure = std::current_exception();
  }
  // Checked before any member is touched, as this coroutine can outlive the notifier.
  if (!self) co_return;
  // Signed out or switched meanwhile: neither a retry nor a cleared store is
  // this renewal's to decide any more.
  if (failure && !_holds(startedFor)) failure = nullptr;
  if (failure && !isDisposed()) {
    if (isSessionRefused(failure)) {
      std::exception_ptr clearFailure;
      try {
        co_await endRefusedSession();
      } catch (...) {
        clearFailure = std::current_exception();
      }
      if (!self) co_return;
      // Cleared before the rethrow, which would skip the reset at the end and leave every later
      // renewal blocked.
      refreshing_ = false;
      if (clearFailure) std::rethrow_exception(clearFailure);
    } else {
      // The session and isAuthenticated stay as they are; only the pending flag tells listeners
      // that the tokens still await renewal.
      setState(state().copyWith({.isLoading = false, .isInitialized = true, .isRecoveryPending = true}));
      _scheduleRefreshRetry();
    }
  }
  refreshing_ = false;
}

// Steps of a renewal whose failures `_refreshSession` sorts into final and
// transient. Holds this device's RenewalLock throughout: another window over
// the same keyring waits, then adopts what this one stored.
QCoro::Task<> SessionNotifier::_renewStoredTokens(std::optional<Session> startedFor) {
  const QPointer<SessionNotifier> self(this);
  const auto storage = secureStorage_;
  // A blank device id skips the locked part altogether and goes on to the checks for a session
  // with nothing left to renew.
  const auto deviceId = co_await storage->getDeviceId();
  if (_gone(self) || !_holds(startedFor)) co_return;
  StoredRenewal renewal;
  if (!isBlank(deviceId)) {
    // The access token this window holds, read before waiting for the lock, because another window
    // may store a newer one during that wait.
    const QString replacing = state().session ? state().session->accessToken : QString();
    const QDateTime renewBefore = clock_.now().addSecs(kRefreshMargin.count());
    const QString sessionId = startedFor ? startedFor->sessionId : QString();
    const RenewalLock lock = co_await RenewalLock::acquire(storage->sharedName(), *deviceId);
    // Waiting for the lock can take as long as another window's whole renewal, so the session may
    // have ended or changed by now.
    if (_gone(self) || !_holds(startedFor)) co_return;
    renewal = co_await renewStoredTokens(storage, refreshTokenService_, *deviceId, replacing, renewBefore, sessionId);
    if (_gone(self) || !_holds(startedFor)) co_return;
    if (renewal.outcome == StoredRenewal::Outcome::closed) {
      _followLogout();
      co_return;
    }
    if (renewal.outcome == StoredRenewal::Outcome::replaced) {
      // This window's own switch staged it: the switch decides which session stays.
      if (!state().isSwitchingAccount) {
        _leaveSession(replacedElsewhereNotice(), QStringLiteral("otra ventana guardó otra sesión"));
      }
      co_return;
    }
    if (renewal.outcome != StoredRenewal::Outcome::nothingStored) {
      // Awaited inside this block so that the lock is still held while the outcome is written to
      // the store and the state.
      co_await _settleRenewal(renewal);
      co_return;
    }
  }
  // Nothing left to renew with: a logout in another window, or keys lost.
  bool closed = false;
  if (startedFor) closed = co_await isSessionClosed(storage, startedFor->sessionId);
  if (_gone(self) || !_holds(startedFor)) co_return;
  if (closed) {
    _followLogout();
    co_return;
  }
  // Read before _clearSession, which sets isAuthenticated to false; the notice is meant only for a
  // user who was signed in.
  const bool wasSignedIn = state().isAuthenticated;
  co_await _clearSession();
  if (wasSignedIn && !_gone(self)) {
    _noteUnaskedEnd(refusedRenewalNotice(), QStringLiteral("no hay credenciales guardadas para renovarla"));
  }
}

// Turns the outcome of a renewal into state: adopts tokens stored by another window, rethrows a
// failure for _refreshSession to sort, or publishes the new pair. Runs with the RenewalLock held
// by _renewStoredTokens.
QCoro::Task<> SessionNotifier::_settleRenewal(StoredRenewal renewal) {
  const QPointer<SessionNotifier> self(this);
  if (renewal.outcome == StoredRenewal::Outcome::adopted) {
    co_await _adoptStoredTokens();
    co_return;
  }
  if (renewal.outcome == StoredRenewal::Outcome::failed) {
    // Refresh tokens work once: when a sign-in stored other tokens between our
    // read and our request, the server refuses the spent one although a
    // session lives on under the newer tokens. Those are adopted; only a
    // refusal of the tokens still stored, or of the account itself, ends it.
    const std::exception_ptr failure = renewal.failure;
    if (isSessionRefused(failure) && !accountRefusalReason(failure)) {
      const auto current = co_await secureStorage_->getRefreshToken();
      if (_gone(self)) co_return;
      // If "R1" was sent and refused while the store now holds "R2", the tokens with "R2" are
      // adopted. If the store still holds "R1", the refusal stands and is rethrown below.
      if (!isBlank(current) && current->trimmed() != renewal.spentRefreshToken) {
        co_await _adoptStoredTokens();
        co_return;
      }
    }
    std::rethrow_exception(failure);
  }

  // Read back from the store instead of being built from the reply, which shows whether the stored
  // session is still the one this window holds.
  std::optional<Session> session = co_await sessionService_->getSession();
  if (_gone(self)) co_return;
  const std::optional<Session> held = state().session;
  if (session && held && session->sessionId != held->sessionId) {
    // Another session was stored while the reply was on its way: it is not
    // this window's, and the pair stays with the session it renewed.
    if (!state().isSwitchingAccount) {
      _leaveSession(replacedElsewhereNotice(), QStringLiteral("otra ventana guardó otra sesión"));
      co_return;
    }
    // During a switch the store holds the staged session, so the renewed pair goes into the state
    // only. Saving it here would overwrite the staged account; discardStagedSession writes the
    // state's session back if the switch fails.
    const Session kept = held->copyWith({.accessToken = renewal.accessToken, .refreshToken = renewal.refreshToken});
    setState(state().copyWith({.session = kept}));
    _scheduleTokenRefresh(kept.accessToken);
    co_return;
  }
  if (!session && state().session) {
    // The session keys were cleared while the reply was on its way; the pair
    // it brought is the only one the server still accepts, so it is kept.
    const Session kept = state().session->copyWith({.accessToken = renewal.accessToken,
                                                    .refreshToken = renewal.refreshToken});
    co_await sessionService_->saveSession(kept);
    if (_gone(self)) co_return;
    session = kept;
  }
  // Reached only when neither the store nor the state has a session to attach the new tokens to.
  if (!session) throw StateError(QStringLiteral("No se pudo reconstruir la sesión después del refresh."));

  setState(state().copyWith({.session = *session,
                             .isLoading = false,
                             .isAuthenticated = true,
                             .isInitialized = true,
                             .isRecoveryPending = false}));
  // Also sets the attempt count back to zero, so the next failure starts again with the shortest
  // wait.
  _cancelRefreshRetry();
  _scheduleTokenRefresh(session->accessToken);
}

void SessionNotifier::_scheduleRefreshRetry() {
  // A retry already waiting is kept, and the attempt count does not advance for a failure that
  // comes in meanwhile.
  if (isDisposed() || retryTimer_) return;
  // The first failure waits 2 s and the third 10 s; from the sixth on, the clamp holds the index
  // at 5 and the wait at 60 s.
  const auto delay = kRetryDelays[static_cast<size_t>(std::clamp(retryAttempt_, 0, 5))];
  ++retryAttempt_;
  retryTimer_ = clock_.startTimer(delay, [this] {
    // Emptied first, because _scheduleRefreshRetry does nothing while a timer is set and the chain
    // of retries would stop after this one.
    retryTimer_.reset();
    if (!isDisposed() && state().isAuthenticated) runDetached(_refreshSession());
  });
}

void SessionNotifier::_cancelRefreshTimer() { refreshTimer_.reset(); }

void SessionNotifier::_cancelRefreshRetry() {
  retryTimer_.reset();
  retryAttempt_ = 0;
}

// Clears the stored session and publishes the signed-out state. A store failure is held back until
// the state is published, then passed on, so the user is signed out here either way.
QCoro::Task<> SessionNotifier::_clearSession() {
  _cancelRefreshTimer();
  _cancelRefreshRetry();
  const QPointer<SessionNotifier> self(this);
  std::exception_ptr failure;
  try {
    co_await sessionService_->clearSession();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!_gone(self)) setState(state().copyWith(kSignedOut));
  if (failure) std::rethrow_exception(failure);
}

QCoro::Task<> SessionNotifier::endRefusedSession() {
  if (isDisposed()) co_return;
  const QPointer<SessionNotifier> self(this);
  // Read before the state is cleared. A second call finds the user already signed out and adds no
  // second notice.
  const bool wasSignedIn = state().isAuthenticated;
  std::exception_ptr failure;
  try {
    co_await _clearSession();
  } catch (...) {
    failure = std::current_exception();
  }
  if (wasSignedIn && !_gone(self)) {
    _noteUnaskedEnd(refusedRenewalNotice(), QStringLiteral("el servidor rechazó la renovación"));
  }
  if (failure) std::rethrow_exception(failure);
}

QString SessionNotifier::refusedRenewalNotice() {
  return QStringLiteral("Tu sesión terminó porque ya no se pudo renovar. Vuelve a iniciar sesión.");
}

QString SessionNotifier::closedElsewhereNotice() { return QStringLiteral("Se cerró la sesión en otra ventana"); }

QString SessionNotifier::replacedElsewhereNotice() {
  return QStringLiteral("Se inició sesión con otra cuenta en otra ventana. Vuelve a iniciar sesión.");
}

QString SessionNotifier::revokedSessionNotice(const QString& reason) {
  if (!reason.trimmed().isEmpty()) return QStringLiteral("Tu sesión se cerró. ") + reason.trimmed();
  return QStringLiteral("Tu sesión se cerró porque fue revocada o tu usuario cambió. Vuelve a iniciar sesión.");
}

// The notice goes into the state for the user, while the reason goes only to the debug log.
void SessionNotifier::_noteUnaskedEnd(const QString& notice, const QString& reason) {
  debugLog(QStringLiteral("[SESSION] Sesión cerrada sin que el usuario lo pidiera: ") + reason);
  setState(state().copyWith({.endNotice = notice}));
}

// Both texts are taken by value, since they are used after the wait for logout, when a reference
// could already be dangling.
QCoro::Task<> SessionNotifier::endSession(QString notice, QString reason) {
  if (isDisposed()) co_return;
  const QPointer<SessionNotifier> self(this);
  // A session that is held counts even when it is not authenticated, and both are read before
  // logout clears them.
  const bool wasSignedIn = state().isAuthenticated || state().session.has_value();
  std::exception_ptr failure;
  try {
    co_await logout();
  } catch (...) {
    failure = std::current_exception();
  }
  if (!_gone(self) && wasSignedIn) _noteUnaskedEnd(notice, reason);
  if (failure) std::rethrow_exception(failure);
}

void SessionNotifier::acknowledgeEndNotice() {
  if (!isDisposed() && state().endNotice) setState(state().copyWith({.clearEndNotice = true}));
}

QCoro::Task<QList<Session>> SessionNotifier::savedAccounts() { return sessionService_->getSavedSessions(); }

QCoro::Task<> SessionNotifier::restoreSavedAccounts(QList<Session> accounts) {
  const QPointer<SessionNotifier> self(this);
  co_await sessionService_->replaceSavedSessions(std::move(accounts));
  // The higher revision makes SessionAccountsWatch subscribe to a new list; without it, the
  // screens would keep showing the old accounts.
  if (!_gone(self)) setState(state().copyWith({.accountsRevision = state().accountsRevision + 1}));
}

// Changes the state only, for the cases where the store has already answered that it holds no
// session.
void SessionNotifier::_setUnauthenticated() {
  _cancelRefreshTimer();
  _cancelRefreshRetry();
  if (!isDisposed()) setState(state().copyWith(kSignedOut));
}

void SessionNotifier::_followLogout() {
  _leaveSession(closedElsewhereNotice(), QStringLiteral("se cerró la sesión en otra ventana"));
}

// Leaves the session in this window without touching the store, whose keys may now belong to a
// session signed in elsewhere. Signed-out state, notice and new accounts revision are published
// together.
void SessionNotifier::_leaveSession(const QString& notice, const QString& reason) {
  _cancelRefreshTimer();
  _cancelRefreshRetry();
  staged_.reset();
  if (isDisposed()) return;
  debugLog(QStringLiteral("[SESSION] Sesión cerrada sin que el usuario lo pidiera: ") + reason);
  auto signedOut = kSignedOut;
  signedOut.accountsRevision = state().accountsRevision + 1;
  signedOut.endNotice = notice;
  setState(state().copyWith(signedOut));
}

// Answers true only when it has signed this window out, which tells _synchronizeTokens to stop
// there.
QCoro::Task<bool> SessionNotifier::_followIfClosed() {
  if (isDisposed() || !state().isAuthenticated || !state().session) co_return false;
  const QPointer<SessionNotifier> self(this);
  const QString sessionId = state().session->sessionId;
  const bool closed = co_await isSessionClosed(secureStorage_, sessionId);
  // The answer is about the id read before the wait, so it is ignored if the window has signed out
  // or moved to another session since.
  if (_gone(self) || !closed || !state().isAuthenticated || !state().session ||
      state().session->sessionId != sessionId) {
    co_return false;
  }
  _followLogout();
  co_return true;
}

// Tells whether the window still shows the session a renewal began with. Tokens are not compared,
// so the same session with newer tokens still counts. With no starting session there is nothing to
// lose, and the answer is true.
bool SessionNotifier::_holds(const std::optional<Session>& startedFor) const {
  if (!startedFor) return true;
  const std::optional<Session>& current = state().session;
  return state().isAuthenticated && current && current->sessionId == startedFor->sessionId &&
         current->tenantId == startedFor->tenantId;
}

// ---- public operations ------------------------------------------------------

QCoro::Task<> SessionNotifier::restoreSession() {
  // A second restore during the first is ignored, and so is one during an account switch, which
  // decides by itself which session is shown.
  if (isDisposed() || state().isLoading || state().isSwitchingAccount) co_return;
  setState(state().copyWith({.isLoading = true}));
  const QPointer<SessionNotifier> self(this);
  const auto service = sessionService_;

  std::optional<Session> session;
  bool expired = false;
  std::exception_ptr failure;
  try {
    session = co_await service->getSession();
  } catch (const SessionExpiredException&) {
    // Expiry is kept apart from other failures, because an expired access token may still be
    // renewed, while any other failure clears the session.
    expired = true;
  } catch (...) {
    failure = std::current_exception();
  }
  if (_gone(self)) co_return;

  if (failure) {
    co_await _clearSession();  // publishes the signed-out state even when it fails
    co_return;
  }
  if (!expired) {
    if (!session) {
      _setUnauthenticated();
      co_return;
    }
    setState(state().copyWith(
        {.session = *session, .isLoading = false, .isAuthenticated = true, .isInitialized = true}));
    _scheduleTokenRefresh(session->accessToken);
    co_return;
  }

  try {
    // Reads the same session again, this time accepting the expired access token, since its
    // refresh token is needed for the renewal.
    session = co_await service->getSession(/*allowExpired=*/true);
  } catch (...) {
    failure = std::current_exception();
  }
  if (_gone(self)) co_return;
  if (failure) {
    // Left loading, every later restore and logout would be ignored.
    setState(state().copyWith({.isLoading = false}));
    std::rethrow_exception(failure);
  }
  if (!session) {
    _setUnauthenticated();
    co_return;
  }
  // Published before the renewal because _refreshSession takes its starting session from the
  // state. The user is shown as signed in, with recovery pending, while the server is asked.
  setState(state().copyWith({.session = *session,
                             .isLoading = false,
                             .isAuthenticated = true,
                             .isInitialized = true,
                             .isRecoveryPending = true}));
  co_await _refreshSession();
}

// Renews now if the token is within the margin of its expiry; otherwise sets the timer again from
// the present time. An unreadable expiry does nothing.
QCoro::Task<> SessionNotifier::refreshIfNeeded() {
  if (isDisposed() || !state().session || !state().isAuthenticated) co_return;
  const QString token = state().session->accessToken;
  QDateTime expiry;
  try {
    expiry = JwtUtils::expiration(token);
  } catch (const AppError&) {
    co_return;
  }
  if (expiry < clock_.now().addSecs(kRefreshMargin.count())) {
    co_await _refreshSession();
  } else {
    _scheduleTokenRefresh(token);
  }
}

void SessionNotifier::handleApplicationState(Qt::ApplicationState applicationState) {
  // Only a return to the foreground matters; other application states leave the timers alone.
  if (applicationState == Qt::ApplicationActive) runDetached(refreshIfNeeded());
}

QCoro::Task<> SessionNotifier::synchronizeTokens() {
  try {
    co_await _synchronizeTokens();
  } catch (...) {
    // The HTTP layer already stored the tokens; the state catches up on the next change.
  }
}

QCoro::Task<QString> SessionNotifier::renewRefusedToken(QString refused) {
  const QPointer<SessionNotifier> self(this);
  const QString token = refused.trimmed();
  // Reads the token afresh on each call and gives an empty string once the notifier is gone or
  // signed out, so it can be used after every wait.
  const auto held = [&self]() -> QString {
    if (_gone(self) || !self->state().isAuthenticated || !self->state().session) return {};
    return self->state().session->accessToken;
  };
  if (held().isEmpty()) co_return QString();
  // Another window on this keyring, or the HTTP layer, may have renewed already.
  co_await synchronizeTokens();
  const QString adopted = held();
  // If "A" was refused and another window has already stored "B", "B" is returned without asking
  // the server. An empty answer means the session ended during the synchronisation.
  if (adopted.isEmpty() || adopted != token) co_return adopted;
  try {
    co_await _refreshSession();
  } catch (...) {
    // The session's own state says how the renewal ended.
  }
  // After a transient failure, or while another renewal is still running, this can be the refused
  // token again.
  const QString renewed = held();
  co_return renewed;
}

std::optional<Session> SessionNotifier::requestSession() const {
  if (isDisposed()) return std::nullopt;
  // During a switch, requests go out as the staged account although the state still shows the
  // previous one.
  if (staged_ && state().isSwitchingAccount) return staged_;
  if (!state().isAuthenticated) return std::nullopt;
  return state().session;
}

QCoro::Task<> SessionNotifier::_synchronizeTokens() {
  if (isDisposed() || !state().session) co_return;
  const QPointer<SessionNotifier> self(this);
  // Without the lock: a renewal under way holds it for as long as its reply takes.
  const bool followed = co_await _followIfClosed();
  if (followed || _gone(self) || !state().session) co_return;
  const auto storage = secureStorage_;
  const auto stored = co_await storage->getDeviceId();
  if (_gone(self) || !state().session) co_return;
  // Keys cleared by a logout in another window take the device id with them:
  // the session's own names the same lock.
  const QString deviceId = !isBlank(stored) ? stored->trimmed() : state().session->deviceId.trimmed();
  if (deviceId.isEmpty()) co_return;
  // Under the lock, so that the tokens written back are still the newest.
  const RenewalLock lock = co_await RenewalLock::acquire(storage->sharedName(), deviceId);
  if (_gone(self)) co_return;
  // The tokens are compared and written under the lock, which is released when this coroutine
  // ends.
  co_await _adoptStoredTokens();
}

// Takes over tokens that another window or the HTTP layer stored for this same session. Call it
// with the RenewalLock held, as both callers do, because it reads several keys and then writes the
// session back.
QCoro::Task<> SessionNotifier::_adoptStoredTokens() {
  if (isDisposed() || !state().session) co_return;
  const QPointer<SessionNotifier> self(this);
  const auto storage = secureStorage_;
  const auto storedAccess = co_await storage->getAccessToken();
  if (_gone(self)) co_return;
  const auto storedRefresh = co_await storage->getRefreshToken();
  if (_gone(self)) co_return;
  const auto storedId = co_await storage->getSessionId();
  if (_gone(self) || !state().session) co_return;
  const QString access = storedAccess.value_or(QString()).trimmed();
  const QString refresh = storedRefresh.value_or(QString()).trimmed();
  // A copy, so that the comparison after the next wait can detect any change of the state's
  // session.
  const Session current = *state().session;
  // The usual case: nothing new is stored, so nothing is written and no listener is woken.
  if (access == current.accessToken && refresh == current.refreshToken) co_return;
  // Other tokens, or none: the user may have signed out of this session in
  // another window, and what is stored now is not this window's to take.
  const bool closed = co_await isSessionClosed(storage, current.sessionId);
  if (_gone(self) || state().session != current) co_return;
  if (closed) {
    _followLogout();
    co_return;
  }
  // A session another window signed in to is not this window's to take.
  if (storedId.value_or(QString()).trimmed() != current.sessionId.trimmed()) co_return;
  // Half a pair is not adopted, since a session without its refresh token could not be renewed
  // later.
  if (access.isEmpty() || refresh.isEmpty()) co_return;

  const Session updated = current.copyWith({.accessToken = access, .refreshToken = refresh});
  co_await sessionService_->saveSession(updated);
  if (_gone(self)) co_return;
  setState(state().copyWith({.session = updated,
                             .isLoading = false,
                             .isAuthenticated = true,
                             .isInitialized = true,
                             .isRecoveryPending = false,
                             .accountsRevision = state().accountsRevision + 1}));
  // The old timer was set for the previous token's expiry, so it is replaced.
  _scheduleTokenRefresh(access);
}

QCoro::Task<> SessionNotifier::logout() {
  // While a restore or another logout is loading, the call returns without doing anything.
  if (isDisposed() || state().isLoading) co_return;
  otpBootstrapToken_.reset();
  staged_.reset();
  _cancelRefreshTimer();
  _cancelRefreshRetry();
  // Copied before the state is cleared: the session is still needed to mark it as closed and to
  // remove its saved account.
  const std::optional<Session> previous = state().session;
  // Published before the first wait, so that a renewal under way fails its next _holds check and
  // gives up.
  setState(state().copyWith({.isLoading = true,
                             .isAuthenticated = false,
                             .isInitialized = true,
                             .isRecoveryPending = false,
                             .clearSession = true}));
  const QPointer<SessionNotifier> self(this);
  // The store is brought to the signed-out form even if the notifier goes meanwhile.
  const auto service = sessionService_;
  const auto storage = secureStorage_;
  // Marked before the keys go: the other windows, and a renewal one of them
  // has under way, read it and store nothing. A mark the store refuses costs
  // the other windows their at-once sign-out, never this logout.
  try {
    std::optional<QString> storedId;
    try {
      storedId = co_await storage->getSessionId();
    } catch (...) {
      // The session this window held is the one closed.
    }
    // The stored id comes first, then the id this window held. With neither, no mark is written.
    const QString closing = !isBlank(storedId) ? storedId->trimmed()
                            : previous         ? previous->sessionId.trimmed()
                                               : QString();
    if (!closing.isEmpty()) co_await storage->saveClosedSessionId(closing);
  } catch (...) {
    debugLog(QStringLiteral("[SESSION] No se pudo marcar la sesión como cerrada; las otras ventanas la dejarán al renovarla."));
  }
  std::exception_ptr failure;
  try {
    co_await service->clearSession();
    if (previous) co_await service->removeSavedSession(*previous);
  } catch (...) {
    failure = std::current_exception();
  }
  // Announced after the mark and the clearing, so that windows that wake up find the mark, and
  // also when clearing failed.
  SessionChangeSignal::announce(*storage);
  if (failure) {
    // Without this the state would stay loading, and every later logout or restore would be
    // ignored.
    if (!_gone(self)) setState(state().copyWith({.isLoading = false}));
    std::rethrow_exception(failure);
  }
  if (_gone(self)) co_return;
  auto signedOut = kSignedOut;
  signedOut.accountsRevision = state().accountsRevision + 1;
  setState(state().copyWith(signedOut));
}

// Stores a session, renewed if need be, without showing it in the state. Callers go on with the
// returned session, since its tokens and tenant may differ from those passed in.
QCoro::Task<Session> SessionNotifier::stageSession(Session session) {
  const QPointer<SessionNotifier> self(this);
  const auto service = sessionService_;
  Session staged = session;
  // A token this close to expiry is renewed first, with the session's own device id and refresh
  // token. An unreadable expiry throws before anything is stored.
  if (JwtUtils::expiration(staged.accessToken) < clock_.now().addSecs(kRefreshMargin.count())) {
    const auto reply = co_await refreshTokenService_->refreshToken(staged.deviceId, staged.refreshToken);
    if (!reply.data) throw SessionExpiredException();
    const QString access = reply.data->accessToken.trimmed();
    const QString refresh = reply.data->refreshToken.trimmed();
    if (access.isEmpty() || refresh.isEmpty()) throw SessionExpiredException();
    staged = staged.copyWith({.accessToken = access, .refreshToken = refresh});
  }
  if (_gone(self)) throw StateError(QStringLiteral("La sesión se cerró durante el cambio de cuenta."));

  // The tenant claimed by the token replaces the one passed in, which stays only when the token
  // names none.
  staged = staged.copyWith({.tenantId = JwtUtils::tenantId(staged.accessToken).value_or(staged.tenantId)});
  co_await service->saveSession(staged);
  if (!_gone(self)) {
    // Set only after the save succeeded, so requestSession never answers with a session that
    // failed to be stored.
    staged_ = staged;
    setState(state().copyWith({.accountsRevision = state().accountsRevision + 1}));
  }
  co_return staged;
}

// Makes a staged session the visible one. Scheduling its renewal also replaces the timer that
// belonged to the previous account.
void SessionNotifier::activateStagedSession(const Session& session) {
  staged_.reset();
  if (isDisposed()) return;
  setState(state().copyWith(
      {.session = session, .isLoading = false, .isAuthenticated = true, .isInitialized = true}));
  _scheduleTokenRefresh(session.accessToken);
}

// Undoes stageSession by putting the store back in line with the state: the active session is
// saved again, or the keys are cleared when there is none. The staged account leaves the saved
// list only on request.
QCoro::Task<> SessionNotifier::discardStagedSession(Session session, bool removeSavedAccount) {
  const QPointer<SessionNotifier> self(this);
  const auto service = sessionService_;
  // The account to put back is the one the state showed when the discard began.
  staged_.reset();
  const std::optional<Session> active = state().session;
  if (removeSavedAccount) {
    co_await service->removeSavedSession(session);
    if (!_gone(self)) setState(state().copyWith({.accountsRevision = state().accountsRevision + 1}));
  }
  if (active) {
    co_await service->saveSession(*active);
    // A renewal that found the staged account in the store left no timer.
    if (!_gone(self) && state().isAuthenticated && state().session == active) _scheduleTokenRefresh(active->accessToken);
  } else {
    co_await service->clearSession();
  }
}

// A sign-in outside a switch: stages and activates in one call. If staging throws, the state keeps
// its previous session.
QCoro::Task<> SessionNotifier::saveSession(Session session) {
  if (isDisposed()) co_return;
  const QPointer<SessionNotifier> self(this);
  const Session staged = co_await stageSession(session);
  if (!_gone(self)) activateStagedSession(staged);
}

// Must come before stageSession, since it drops whatever was staged before. A switch already in
// progress throws, and its staged session is left alone.
void SessionNotifier::beginAccountSwitch() {
  if (state().isSwitchingAccount) throw StateError(QStringLiteral("Ya existe un cambio de cuenta en progreso."));
  otpBootstrapToken_.reset();
  staged_.reset();
  // Only the retry is cancelled; the expiry timer may still fire, and the renewal code checks
  // isSwitchingAccount for that case.
  _cancelRefreshRetry();
  setState(state().copyWith({.isSwitchingAccount = true}));
}

void SessionNotifier::endAccountSwitch() {
  // Dropped even when no switch is running, so calling this twice, or after a failure, does no
  // harm.
  staged_.reset();
  if (isDisposed() || !state().isSwitchingAccount) return;
  setState(state().copyWith({.isSwitchingAccount = false}));
}

QString SessionNotifier::issueOtpBootstrapToken() {
  // A new token replaces the earlier one, so only the last one issued can be consumed.
  otpBootstrapToken_ = QUuid::createUuid().toString(QUuid::WithoutBraces);
  return *otpBootstrapToken_;
}

bool SessionNotifier::consumeOtpBootstrapToken(const std::optional<QString>& token) {
  const bool matches = token && otpBootstrapToken_ && *token == *otpBootstrapToken_;
  // Cleared whether or not it matched: a wrong guess uses the token up as well, and a second try
  // with the right one fails.
  otpBootstrapToken_.reset();
  return matches;
}

}  // namespace tallora
