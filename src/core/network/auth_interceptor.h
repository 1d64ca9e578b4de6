#pragma once

#include "core/network/http/http_interceptor.h"
#include "core/network/pending_result.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tallora {

class Clock;
class RefreshTokenService;
class SecureStorageService;

// Adds "X-Device-Id" and the bearer token of the window's own session to every
// request (never a token on the public sign-in paths, nor once the window is
// signed out), renews the access token when at most 120 seconds are left, and
// retries a request once after a 401 with a renewed token. A request that
// finds another session in the store, and a 401, first let the session learn
// whether the user signed out of it in another window.
// Renewals are single flight: every request that needs one while one runs
// waits for that same renewal; across windows they take turns under the
// RenewalLock, and a window that waited uses what the other stored. Own it
// through std::shared_ptr (clients do).
class AuthInterceptor final : public HttpInterceptor, public std::enable_shared_from_this<AuthInterceptor> {
 public:
  // Awaited after a renewal (whatever it found in the store) and when a
  // request finds the store holding another session than the window's; the
  // session notifier adopts its own session's tokens, or follows a logout of
  // it, there (SessionNotifier::synchronizeTokens). Pass a named coroutine or
  // a lambda that needs no captures once it has suspended.
  using TokensRenewedCallback = std::function<QCoro::Task<>()>;
  // Awaited when the server refuses to renew the stored tokens (a final
  // refusal: every later request would be refused too); the session ends
  // there (SessionNotifier::endRefusedSession). Same rules as above.
  using RenewalRefusedCallback = std::function<QCoro::Task<>()>;
  // Awaited when the server refuses the account itself (blocked or disabled
  // since it signed in) on a request or a renewal of the stored session, with
  // the server's reason; the session ends there. Same rules as above.
  using AccountRefusedCallback = std::function<QCoro::Task<>(QString reason)>;

  // The session a window's requests act for, asked at each request.
  struct HeldSession {
    // False until the window restored or signed in: the stored session serves.
    bool decided = false;
    QString accessToken;  // empty while signed out
    QString sessionId;
  };
  using HeldSessionSource = std::function<HeldSession()>;

  // Set on a request's extra once it has been retried.
  static inline const QString kRetryMarker = QStringLiteral("__auth_retry__");
  // Sent without a bearer token; compared exactly with the path as given.
  static bool isPublicPath(const QString& path);

  AuthInterceptor(std::shared_ptr<SecureStorageService> storage,
                  std::shared_ptr<RefreshTokenService> refreshTokenService, TokensRenewedCallback onTokensRenewed,
                  Clock& clock, RenewalRefusedCallback onRenewalRefused = {},
                  AccountRefusedCallback onAccountRefused = {}, HeldSessionSource heldSession = {});

  int hooks() const override { return requests | errors; }
  QCoro::Task<RequestInterception> onRequest(HttpRequestOptions options) override;
  QCoro::Task<ErrorInterception> onError(HttpTransportError error) override;

  // True when the token has expired or has at most 120 seconds left; false
  // when it cannot be read.
  bool _shouldRefresh(const QString& token) const;

 private:
  // `replacing`: the access token found due or refused; another one stored
  // meanwhile is taken instead of spending the refresh token again.
  // `sessionId`: the session renewed (empty: whichever is stored).
  QCoro::Task<std::optional<QString>> _refreshAccessToken(const QString& replacing, const QString& sessionId);
  QCoro::Task<std::optional<QString>> _performRefresh(QString replacing, QString sessionId);
  // The token a request carries, renewed when due; none while signed out.
  QCoro::Task<std::optional<QString>> _requestToken();
  // The window's session; undecided when the interceptor has no source.
  HeldSession _held() const { return heldSession_ ? heldSession_() : HeldSession{}; }

  std::shared_ptr<SecureStorageService> storage_;
  std::shared_ptr<RefreshTokenService> refreshTokenService_;
  TokensRenewedCallback onTokensRenewed_;
  RenewalRefusedCallback onRenewalRefused_;
  AccountRefusedCallback onAccountRefused_;
  HeldSessionSource heldSession_;
  Clock& clock_;
  PendingResult<std::optional<QString>> inFlight_;
  // The last token asked about and its expiry (none when it cannot be read).
  mutable QString expiryToken_;
  mutable std::optional<qint64> expiryMsecs_;
};

}  // namespace tallora
