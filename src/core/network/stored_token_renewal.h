#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <exception>
#include <memory>

namespace tallora {

class RefreshTokenService;
class SecureStorageService;

// How a renewal of the stored session ended.
struct StoredRenewal {
  enum class Outcome {
    nothingStored,  // no refresh token or device to renew with
    adopted,        // someone else stored tokens meanwhile; they are taken as they are
    renewed,        // the refresh token was spent and the new pair stored
    failed,         // the refresh request failed, or its reply held no pair
    closed,         // the user signed out of the session meanwhile; nothing is kept
    replaced,       // the store holds another session, which is not the caller's to renew
  };
  Outcome outcome = Outcome::nothingStored;
  // The pair held afterwards (adopted, renewed).
  QString accessToken;
  QString refreshToken;
  // The refresh token the request spent (renewed, failed).
  QString spentRefreshToken;
  std::exception_ptr failure;
};

// Renews the stored session's tokens; the caller holds the RenewalLock of
// `deviceId`. An access token stored meanwhile (not `replacing`, and expiring
// after `renewBefore`) is another window's or the HTTP layer's renewal: it is
// adopted and no refresh token is spent. Otherwise the stored refresh token is
// spent, and the new pair is stored unless, by the time the reply came, the
// user signed out of the session in any window over the store (nothing is
// stored, and what was written while the logout ran is removed again), or the
// store holds another session (a sign-in), whose tokens are adopted instead.
// Keys cleared without a logout do not throw the pair away: it is the only one
// the server still accepts. With `sessionId`, the caller renews that session
// only: when the store holds another one, nothing is read from it or spent
// (closed when the user signed out of `sessionId`, else replaced). The reply's
// "success" is not consulted: the data decides. Never fails.
QCoro::Task<StoredRenewal> renewStoredTokens(std::shared_ptr<SecureStorageService> storage,
                                             std::shared_ptr<RefreshTokenService> refreshService, QString deviceId,
                                             QString replacing, QDateTime renewBefore, QString sessionId = {});

// Whether a user signed out of the session `sessionId` in any window over
// `storage` (a blank id names no session).
QCoro::Task<bool> isSessionClosed(std::shared_ptr<SecureStorageService> storage, QString sessionId);

}  // namespace tallora
