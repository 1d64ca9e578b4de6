/*
 * Posts a refresh token and lets concurrent callers with the same trimmed device and token share
 * one request. The public method looks the pair up in pending_, starts a request when none is
 * running and returns a wait on the shared outcome. The settle callback takes the entry out again,
 * so a later call sends a new request.
 */
#include "core/network/refresh_token_service.h"

namespace tallora {

RefreshTokenService::RefreshTokenService(std::shared_ptr<HttpClient> client) : client_(std::move(client)) {}

QCoro::Task<RefreshTokenService::Result> RefreshTokenService::refreshToken(const QString& deviceId,
                                                                           const QString& refreshToken) {
  const QString device = deviceId.trimmed();
  const QString token = refreshToken.trimmed();
  const QString key = device + u':' + token;
  PendingResult<Result> pending = pending_.value(key);
  if (!pending) {
    pending = PendingResult<Result>::start(
        _performRefresh(client_, device, token),
        [weak = weak_from_this(), key](const PendingResult<Result>& settled) {
          const auto self = weak.lock();
          if (self && self->pending_.value(key) == settled) self->pending_.remove(key);
        });
    // A request that ended inside start() has already run its callback; inserting it now would
    // leave an entry that hands its old outcome to later callers.
    if (!pending.isDone()) pending_.insert(key, pending);
  }
  return pending.wait();
}

QCoro::Task<RefreshTokenService::Result> RefreshTokenService::_performRefresh(std::shared_ptr<HttpClient> client,
                                                                             QString deviceId, QString refreshToken) {
  HttpRequestOptions options;
  options.headers.set(QStringLiteral("X-Device-Id"), deviceId);
  // Built before the co_await: GCC 12 destroys aggregate temporaries of an
  // awaited expression twice.
  const QJsonObject body = RefreshTokenRequest{refreshToken}.toJson();
  const HttpResponse response = co_await client->post(QStringLiteral("/auth/refresh-token"), body, options);
  co_return Result::fromJson(response.requireJsonObject(), &RefreshTokenResponse::fromJson);
}

}  // namespace tallora
