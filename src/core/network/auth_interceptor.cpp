#include "core/network/auth_interceptor.h"

#include "core/auth/jwt_utils.h"
#include "core/auth/session_refusal.h"
#include "core/network/http/http_client.h"
#include "core/network/http/http_response.h"
#include "core/network/refresh_token_service.h"
#include "core/network/renewal_lock.h"
#include "core/network/stored_token_renewal.h"
#include "core/storage/secure_storage_service.h"
#include "core/time/clock.h"

#include <QStringList>

namespace tallora {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::seconds kRenewalMargin{120};

const QString kAuthorization = QStringLiteral("Authorization");
const QString kDeviceId = QStringLiteral("X-Device-Id");

bool isPresent(const std::optional<QString>& value) { return value && !value->trimmed().isEmpty(); }

QString bearer(const QString& token) { return QStringLiteral("Bearer ") + token; }

}  // namespace

bool AuthInterceptor::isPublicPath(const QString& path) {
  static const QStringList paths = {QStringLiteral("/auth/login"), QStringLiteral("/auth/confirm-login"),
                                    QStringLiteral("/auth/forgot-password"), QStringLiteral("/auth/reset-password")};
  return paths.contains(path);
}

AuthInterceptor::AuthInterceptor(std::shared_ptr<SecureStorageService> storage,
                                 std::shared_ptr<RefreshTokenService> refreshTokenService,
                                 TokensRenewedCallback onTokensRenewed, Clock& clock,
                                 RenewalRefusedCallback onRenewalRefused, AccountRefusedCallback onAccountRefused,
                                 HeldSessionSource heldSession)
    : storage_(std::move(storage)),
      refreshTokenService_(std::move(refreshTokenService)),
      onTokensRenewed_(std::move(onTokensRenewed)),
      onRenewalRefused_(std::move(onRenewalRefused)),
      onAccountRefused_(std::move(onAccountRefused)),
      heldSession_(std::move(heldSession)),
      clock_(clock) {}

QCoro::Task<RequestInterception> AuthInterceptor::onRequest(HttpRequestOptions options) {
  // Keeps the interceptor alive while the request waits.
  const auto self = shared_from_this();
  const bool isPublic = isPublicPath(options.path);
  options.headers.remove(kAuthorization);
  try {
    const std::optional<QString> deviceId = co_await self->storage_->getDeviceId();
    if (isPresent(deviceId)) options.headers.set(kDeviceId, deviceId->trimmed());
    if (isPublic) co_return RequestInterception::next(std::move(options));
    const std::optional<QString> token = co_await self->_requestToken();
    if (token) options.headers.set(kAuthorization, bearer(*token));
    co_return RequestInterception::next(std::move(options));
  } catch (...) {
    // Falls through: a renewal that failed never fails the request by itself.
  }

  // The request goes out with the token held now. A failing store fails it here.
  if (!isPublic) {
    const HeldSession held = self->_held();
    std::optional<QString> token = held.accessToken;
    if (!held.decided) token = co_await self->storage_->getAccessToken();
    if (isPresent(token)) options.headers.set(kAuthorization, bearer(token->trimmed()));
  }
  const std::optional<QString> deviceId = co_await self->storage_->getDeviceId();
  if (isPresent(deviceId)) options.headers.set(kDeviceId, deviceId->trimmed());
  co_return RequestInterception::next(std::move(options));
}

QCoro::Task<std::optional<QString>> AuthInterceptor::_requestToken() {
  const auto self = shared_from_this();
  HeldSession held = self->_held();
  if (!held.decided) {
    const std::optional<QString> stored = co_await self->storage_->getAccessToken();
    if (!isPresent(stored)) co_return std::nullopt;
    QString token = stored->trimmed();
    if (self->_shouldRefresh(token)) {
      const QString anyStored;
      const std::optional<QString> renewed = co_await self->_refreshAccessToken(token, anyStored);
      if (isPresent(renewed)) token = renewed->trimmed();
    }
    co_return token;
  }
  if (held.accessToken.isEmpty()) co_return std::nullopt;
  // Another session in the store (or none): the user may have signed out of
  // this one in another window, which the session learns before the request goes.
  const std::optional<QString> storedId = co_await self->storage_->getSessionId();
  if (storedId.value_or(QString()).trimmed() != held.sessionId) {
    if (self->onTokensRenewed_) co_await self->onTokensRenewed_();
    held = self->_held();
    if (held.accessToken.isEmpty()) co_return std::nullopt;
  }
  if (self->_shouldRefresh(held.accessToken)) {
    co_await self->_refreshAccessToken(held.accessToken, held.sessionId);
    held = self->_held();
    if (held.accessToken.isEmpty()) co_return std::nullopt;
  }
  co_return held.accessToken;
}

QCoro::Task<ErrorInterception> AuthInterceptor::onError(HttpTransportError error) {
  const auto self = shared_from_this();
  const std::optional<HttpResponse>& response = error.response();
  if (response && !isPublicPath(error.request().path)) {
    if (const std::optional<QString> reason = accountRefusalReason(*response)) {
      // No renewal can help an account the server no longer accepts. Only the
      // stored session ends: a late reply to an account since left says
      // nothing of the one in use.
      const std::optional<QString> stored = co_await self->storage_->getAccessToken();
      const std::optional<QString> sent = error.request().headers.value(kAuthorization);
      if (self->onAccountRefused_ && isPresent(stored) && sent == bearer(stored->trimmed())) {
        co_await self->onAccountRefused_(*reason);
      }
      co_return ErrorInterception::next(std::move(error));
    }
  }
  if (!response || response->statusCode != 401 || isPublicPath(error.request().path) ||
      error.request().extra.value(kRetryMarker).toBool()) {
    co_return ErrorInterception::next(std::move(error));
  }

  // A request sent with no token came from a signed-out window: no retry may add one.
  const HeldSession sentFor = self->_held();
  if (sentFor.decided && sentFor.accessToken.isEmpty()) co_return ErrorInterception::next(std::move(error));

  std::optional<HttpResponse> retried;
  try {
    const QString sent = error.request().headers.value(kAuthorization).value_or(QString()).mid(bearer({}).size());
    std::optional<QString> token = co_await self->_refreshAccessToken(sent, sentFor.sessionId);
    if (sentFor.decided) {
      // The session has settled what the renewal found (a logout elsewhere signs it out).
      const HeldSession held = self->_held();
      if (held.accessToken.isEmpty()) token.reset();
      if (token) token = held.accessToken;
    }
    if (!isPresent(token)) co_return ErrorInterception::next(std::move(error));
    const std::optional<QString> deviceId = co_await self->storage_->getDeviceId();
    HttpRequestOptions options = error.request();
    options.extra.insert(kRetryMarker, true);
    options.headers.set(kAuthorization, bearer(token->trimmed()));
    if (isPresent(deviceId)) options.headers.set(kDeviceId, deviceId->trimmed());
    // The options already carry base address, timeouts and headers; none of
    // the app's interceptors see the retry.
    HttpClient plain;
    retried = co_await plain.send(std::move(options));
  } catch (...) {
    // The first error is what the caller sees; the retry's own error is dropped.
  }
  if (retried) co_return ErrorInterception::resolve(std::move(*retried));
  co_return ErrorInterception::next(std::move(error));
}

bool AuthInterceptor::_shouldRefresh(const QString& token) const {
  // Every request asks and the token changes only on sign-in and renewal, so
  // it is decoded once: decoding it each time was a fifth of a request's cost.
  if (token != expiryToken_) {
    expiryToken_ = token;
    try {
      expiryMsecs_ = JwtUtils::expiration(token).toMSecsSinceEpoch();
    } catch (...) {
      expiryMsecs_.reset();
    }
  }
  if (!expiryMsecs_) return false;
  return std::chrono::milliseconds(*expiryMsecs_ - clock_.now().toMSecsSinceEpoch()) <= kRenewalMargin;
}

QCoro::Task<std::optional<QString>> AuthInterceptor::_refreshAccessToken(const QString& replacing,
                                                                         const QString& sessionId) {
  using Pending = PendingResult<std::optional<QString>>;
  Pending pending = inFlight_;
  if (!pending) {
    pending = Pending::start(_performRefresh(replacing, sessionId), [weak = weak_from_this()](const Pending& settled) {
      const auto self = weak.lock();
      if (self && self->inFlight_ == settled) self->inFlight_ = {};
    });
    if (!pending.isDone()) inFlight_ = pending;
  }
  return pending.wait();
}

QCoro::Task<std::optional<QString>> AuthInterceptor::_performRefresh(QString replacing, QString sessionId) {
  const auto self = shared_from_this();
  const std::optional<QString> deviceId = co_await self->storage_->getDeviceId();
  if (!isPresent(deviceId)) {
    // Keys gone: the session reads whether the user signed out of it.
    if (self->onTokensRenewed_) co_await self->onTokensRenewed_();
    co_return std::nullopt;
  }
  const QDateTime renewBefore = self->clock_.now().addSecs(kRenewalMargin.count());
  StoredRenewal renewal;
  {
    // Released before the callbacks: the session takes the lock itself to adopt.
    const RenewalLock lock = co_await RenewalLock::acquire(self->storage_->sharedName(), *deviceId);
    renewal = co_await renewStoredTokens(self->storage_, self->refreshTokenService_, *deviceId, replacing,
                                         renewBefore, sessionId);
  }
  if (renewal.outcome != StoredRenewal::Outcome::failed) {
    // The session adopts what was stored, or follows the logout the store records.
    if (self->onTokensRenewed_) co_await self->onTokensRenewed_();
    std::optional<QString> token;
    if (renewal.outcome == StoredRenewal::Outcome::adopted || renewal.outcome == StoredRenewal::Outcome::renewed) {
      token = renewal.accessToken;
    }
    co_return token;
  }

  // A refusal of the tokens still stored means the server no longer knows
  // this session (it forgot it, or revoked it): end it instead of letting
  // every request fail the same way. Tokens stored meanwhile are not ours to end.
  const std::exception_ptr failure = renewal.failure;
  const std::optional<QString> accountRefused = accountRefusalReason(failure);
  if (!renewal.spentRefreshToken.isEmpty() && isSessionRefused(failure) &&
      (self->onRenewalRefused_ || (accountRefused && self->onAccountRefused_))) {
    const std::optional<QString> current = co_await self->storage_->getRefreshToken();
    if (current.value_or(QString()).trimmed() == renewal.spentRefreshToken) {
      if (accountRefused && self->onAccountRefused_) {
        co_await self->onAccountRefused_(*accountRefused);
      } else if (self->onRenewalRefused_) {
        co_await self->onRenewalRefused_();
      }
    }
  }
  std::rethrow_exception(failure);
}

}  // namespace tallora
