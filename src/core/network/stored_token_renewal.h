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
// spent, and the new pair is stored unless the store holds another session by
// then (a sign-in), whose tokens are adopted instead: a renewal is never
// thrown away because the keys were cleared meanwhile. The reply's "success"
// is not consulted: the data decides. Never fails.
QCoro::Task<StoredRenewal> renewStoredTokens(std::shared_ptr<SecureStorageService> storage,
                                             std::shared_ptr<RefreshTokenService> refreshService, QString deviceId,
                                             QString replacing, QDateTime renewBefore);

}  // namespace tallora
