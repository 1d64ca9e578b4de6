#pragma once

#include "core/network/api_response.h"
#include "core/network/http/http_client.h"
#include "core/network/pending_result.h"
#include "core/network/refresh_token_models.h"

#include <QCoroTask>
#include <QHash>

#include <memory>

namespace tallora {

// Renews tokens through the refresh client. Callers that renew the same
// refresh token on the same device at the same time share one HTTP call.
// Create it with std::make_shared: finished renewals are forgotten through it.
class RefreshTokenService : public std::enable_shared_from_this<RefreshTokenService> {
 public:
  using Result = ApiResponse<RefreshTokenResponse>;

  // `client` is RefreshApiClient's client.
  explicit RefreshTokenService(std::shared_ptr<HttpClient> client);

  // POST "/auth/refresh-token"; the parsed envelope, whatever its "success".
  // Error replies fail as the refresh client's ErrorInterceptor maps them.
  QCoro::Task<Result> refreshToken(const QString& deviceId, const QString& refreshToken);

 private:
  static QCoro::Task<Result> _performRefresh(std::shared_ptr<HttpClient> client, QString deviceId,
                                             QString refreshToken);

  std::shared_ptr<HttpClient> client_;
  QHash<QString, PendingResult<Result>> pending_;
};

}  // namespace tallora
