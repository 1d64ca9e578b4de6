#include "core/network/network_providers.h"

#include "core/auth/session_providers.h"
#include "core/providers/ref.h"
#include "core/storage/storage_providers.h"
#include "core/time/clock_provider.h"

namespace tallora {
namespace {

// Lets the session adopt tokens the interceptor renewed. Only the notifier is
// used after the first suspension, and the frame holds it.
QCoro::Task<> synchronizeSessionTokens(Ref ref) {
  const std::shared_ptr<SessionNotifier> session = ref.read(sessionProvider);
  co_await session->synchronizeTokens();
}

// Ends the session the server refused to renew, with its notice.
QCoro::Task<> endRefusedSession(Ref ref) {
  const std::shared_ptr<SessionNotifier> session = ref.read(sessionProvider);
  co_await session->endRefusedSession();
}

// Ends the session of an account the server no longer accepts, with its reason.
QCoro::Task<> endRefusedAccount(Ref ref, QString reason) {
  const std::shared_ptr<SessionNotifier> session = ref.read(sessionProvider);
  co_await session->endSession(SessionNotifier::revokedSessionNotice(reason),
                               QStringLiteral("el servidor rechazó la cuenta: ") + reason);
}

// The session this window's requests act for; undecided until the window
// restored or signed in (before that, only the sign-in's own steps ask).
AuthInterceptor::HeldSession heldSession(Ref ref) {
  const std::shared_ptr<SessionNotifier> session = ref.read(sessionProvider);
  const std::optional<Session> held = session->requestSession();
  return {.decided = session->state().isInitialized || held.has_value(),
          .accessToken = held ? held->accessToken.trimmed() : QString(),
          .sessionId = held ? held->sessionId.trimmed() : QString()};
}

}  // namespace

const Provider<std::shared_ptr<RefreshApiClient>> refreshApiClientProvider{
    QStringLiteral("refreshApiClientProvider"), [](Ref&) { return std::make_shared<RefreshApiClient>(); }};

const Provider<std::shared_ptr<RefreshTokenService>> refreshTokenServiceProvider{
    QStringLiteral("refreshTokenServiceProvider"), [](Ref& ref) {
      return std::make_shared<RefreshTokenService>(ref.read(refreshApiClientProvider)->client());
    }};

const Provider<std::shared_ptr<AuthInterceptor>> authInterceptorProvider{
    QStringLiteral("authInterceptorProvider"), [](Ref& ref) {
      return std::make_shared<AuthInterceptor>(ref.read(secureStorageProvider), ref.read(refreshTokenServiceProvider),
                                               [ref]() { return synchronizeSessionTokens(ref); }, *ref.read(clockProvider),
                                               [ref]() { return endRefusedSession(ref); },
                                               [ref](QString reason) { return endRefusedAccount(ref, std::move(reason)); },
                                               [ref]() { return heldSession(ref); });
    }};

const Provider<std::shared_ptr<ApiClient>> apiClientProvider{
    QStringLiteral("apiClientProvider"),
    [](Ref& ref) { return std::make_shared<ApiClient>(ref.read(authInterceptorProvider)); }};

}  // namespace tallora
