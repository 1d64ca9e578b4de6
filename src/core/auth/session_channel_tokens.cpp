/*
 * Hands the session's access token to the live channels through a weak pointer, so the channels
 * never keep the notifier alive. Once it is gone, tokens are empty and nothing is watched.
 */
#include "core/auth/session_channel_tokens.h"

#include "core/auth/session_notifier.h"

namespace tallora {

QString SessionChannelTokens::currentToken() const {
  const auto session = session_.lock();
  if (!session || !session->state().isAuthenticated || !session->state().session) return {};
  return session->state().session->accessToken;
}

QCoro::Task<QString> SessionChannelTokens::renewRefused(QString refused) {
  QCoro::Task<QString> renewal;
  {
    // Not held across the wait: the notifier guards itself after each of its awaits.
    const auto session = session_.lock();
    if (!session) co_return QString();
    // The call starts under the strong pointer, which is released before the wait below.
    renewal = session->renewRefusedToken(std::move(refused));
  }
  const QString token = co_await std::move(renewal);
  co_return token;
}

void SessionChannelTokens::watchChanges(QObject* context, std::function<void()> changed) {
  if (const auto session = session_.lock()) {
    QObject::connect(session.get(), &StateNotifierBase::changed, context, std::move(changed));
  }
}

}  // namespace tallora
