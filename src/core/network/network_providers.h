#pragma once

#include "core/network/api_client.h"
#include "core/network/auth_interceptor.h"
#include "core/network/refresh_token_service.h"
#include "core/providers/provider.h"

#include <memory>

namespace tallora {

// The client that renews tokens (no authentication interceptor).
extern const Provider<std::shared_ptr<RefreshApiClient>> refreshApiClientProvider;
// One renewal service: the interceptor and the session notifier share it, so
// a renewal is single-flight across both.
extern const Provider<std::shared_ptr<RefreshTokenService>> refreshTokenServiceProvider;
extern const Provider<std::shared_ptr<AuthInterceptor>> authInterceptorProvider;
// The shared REST client every data source uses.
extern const Provider<std::shared_ptr<ApiClient>> apiClientProvider;

}  // namespace tallora
