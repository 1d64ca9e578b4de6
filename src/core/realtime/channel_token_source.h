#pragma once

#include <QCoroTask>
#include <QString>

#include <functional>

class QObject;

namespace tallora {

// Where a live channel takes its access token. Read at every connect, never
// kept from the first one: the session renews its token while a channel lives,
// and a channel that reopens with the token it started with is refused for
// good once that token has expired.
class ChannelTokenSource {
 public:
  virtual ~ChannelTokenSource() = default;

  // The signed-in session's access token now; empty when nobody is signed in.
  virtual QString currentToken() const = 0;

  // The server refused `refused`. Renews it unless the session has already
  // moved on to another token, and gives the token to connect with next
  // (still `refused` when a renewal could not be had right now: the channel
  // tries again later, backing off); empty once nobody is signed in, and the
  // channel then stays down. Never fails.
  virtual QCoro::Task<QString> renewRefused(QString refused) = 0;

  // Runs `changed` after each change of the session that may have brought
  // another token (a renewal, another window's token adopted, a sign-out),
  // for as long as `context` lives.
  virtual void watchChanges(QObject* context, std::function<void()> changed) = 0;
};

}  // namespace tallora
