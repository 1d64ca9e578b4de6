/*
 * Builds the objects that keep a user signed in and wires them together through the container. The
 * session service sits on the secure store, the notifier on the service, and the channel tokens
 * and revocation monitor on the notifier. Control also runs back: a revocation read from the event
 * stream ends the session in the notifier, whose new state makes the monitor close its stream.
 */
#include "core/auth/session_providers.h"

#include "core/async/detached.h"
#include "core/auth/session_channel_tokens.h"
#include "core/lifecycle/app_lifecycle.h"
#include "core/network/http/http_stream.h"
#include "core/network/network_providers.h"
#include "core/providers/provider_container.h"
#include "core/providers/ref.h"
#include "core/storage/storage_providers.h"
#include "core/time/clock_provider.h"

namespace tallora {

const Provider<std::shared_ptr<SessionService>> sessionServiceProvider{
    QStringLiteral("sessionServiceProvider"), [](Ref& ref) -> std::shared_ptr<SessionService> {
      return std::make_shared<SessionServiceImpl>(ref.read(secureStorageProvider));
    }};

namespace {

// Both parameters are taken by value so the coroutine frame owns them across the await. A failed
// request leaves as an exception, which the monitor's `_connect` turns into a scheduled reconnect.
QCoro::Task<std::shared_ptr<HttpStream>> openSessionEventStream(std::shared_ptr<ApiClient> api, QString userId) {
  HttpRequestOptions options;
  options.headers.set(QStringLiteral("accept"), QStringLiteral("text/event-stream"));
  options.replyType = HttpReplyType::stream;
  // The client's receive timeout bounds the wait for the headers only; once
  // they are in, the monitor's idle timeout decides how long silence may last.
  const HttpResponse reply = co_await api->client()->get(SessionRevocationMonitor::streamPath(userId), options);
  co_return std::shared_ptr<HttpStream>(reply.stream);
}

}  // namespace

const Provider<std::shared_ptr<SessionNotifier>> sessionProvider{
    QStringLiteral("sessionProvider"), [](Ref& ref) {
      auto notifier = std::make_shared<SessionNotifier>(ref.read(sessionServiceProvider),
                                                        ref.read(refreshTokenServiceProvider),
                                                        ref.read(secureStorageProvider), *ref.read(clockProvider));
      // The notifier is the connection's context object, so Qt drops the connection when it is
      // destroyed and the raw pointer is not used after that.
      QObject::connect(ref.read(appLifecycleProvider).get(), &AppLifecycle::stateChanged, notifier.get(),
                       [raw = notifier.get()](Qt::ApplicationState state) { raw->handleApplicationState(state); });
      return notifier;
    }};

const Provider<std::shared_ptr<ChannelTokenSource>> channelTokenSourceProvider{
    QStringLiteral("channelTokenSourceProvider"), [](Ref& ref) -> std::shared_ptr<ChannelTokenSource> {
      return std::make_shared<SessionChannelTokens>(ref.read(sessionProvider));
    }};

const Provider<std::shared_ptr<SessionRevocationMonitor>> sessionRevocationMonitorProvider{
    QStringLiteral("sessionRevocationMonitorProvider"), [](Ref& ref) {
      const std::shared_ptr<SessionNotifier> session = ref.read(sessionProvider);
      const std::shared_ptr<ApiClient> api = ref.read(apiClientProvider);
      // The monitor's callbacks hold the notifier weakly, so a running monitor does not prolong
      // its life.
      const std::weak_ptr<SessionNotifier> weakSession = session;
      auto monitor = std::make_shared<SessionRevocationMonitor>(
          [api](QString userId) { return openSessionEventStream(api, std::move(userId)); },
          [weakSession] {
            const auto current = weakSession.lock();
            return current ? current->state() : SessionState{};
          },
          [weakSession](const QString& reason) {
            // `Logout` returns void, so the sign-out runs detached; the listener rechecks its
            // generation right after this call, as the stream may have been stopped meanwhile.
            if (const auto current = weakSession.lock()) {
              runDetached(current->endSession(SessionNotifier::revokedSessionNotice(reason),
                                              QStringLiteral("el servidor anunció que la sesión fue revocada")));
            }
          },
          *ref.read(clockProvider));
      ref.listenState(sessionProvider, [raw = monitor.get()](const SessionState& next) { runDetached(raw->sync(next)); });
      // Hands over the state held now, so a user already signed in need not wait for the next
      // change. A repeat for the same user opens no second stream while one is open or connecting.
      runDetached(monitor->sync(session->state()));
      // Disposing raises the monitor's generation, so a connect still awaiting its reply closes
      // the stream it receives.
      ref.onDispose([raw = monitor.get()] { raw->dispose(); });
      return monitor;
    }, {.autoDispose = true}};

const ProviderFamily<std::shared_ptr<FutureNotifier<QList<Session>>>, int> savedSessionsProvider{
    QStringLiteral("savedSessionsProvider"), [](Ref& ref, const int&) {
      return std::make_shared<FutureNotifier<QList<Session>>>(
          [service = ref.read(sessionServiceProvider)] { return service->getSavedSessions(); });
    }};

}  // namespace tallora
