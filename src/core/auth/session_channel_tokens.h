#pragma once

#include "core/realtime/channel_token_source.h"

#include <memory>

namespace tallora {

class SessionNotifier;

// The signed-in session as the live channels' token source: the token it holds
// now, and its renewal when a channel's token is refused.
class SessionChannelTokens final : public ChannelTokenSource {
 public:
  explicit SessionChannelTokens(std::weak_ptr<SessionNotifier> session) : session_(std::move(session)) {}

  QString currentToken() const override;
  QCoro::Task<QString> renewRefused(QString refused) override;
  void watchChanges(QObject* context, std::function<void()> changed) override;

 private:
  std::weak_ptr<SessionNotifier> session_;
};

}  // namespace tallora
