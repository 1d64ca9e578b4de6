#include "core/realtime/reconnect_scheduler.h"

#include "core/async/detached.h"
#include "core/realtime/channel_token_source.h"

#include <algorithm>

namespace tallora {
namespace {

// A named coroutine: it owns what it uses and asks the scheduler only while it lives.
QCoro::Task<> renewRefusedToken(QPointer<ReconnectScheduler> scheduler, quint64 generation,
                                std::shared_ptr<ChannelTokenSource> tokens, QString refused,
                                std::function<void(QString next)> done) {
  QString next;
  try {
    next = co_await tokens->renewRefused(refused);
  } catch (...) {
    // A source that fails anyway leaves the channel down, like one without a token.
  }
  if (!scheduler || !scheduler->isCurrent(generation)) co_return;
  done(next.trimmed());
}

}  // namespace

ReconnectScheduler::ReconnectScheduler(std::chrono::milliseconds delay, Clock& clock, QObject* parent)
    : QObject(parent), first_(delay), next_(delay), clock_(clock) {}

ReconnectScheduler::~ReconnectScheduler() = default;

quint64 ReconnectScheduler::advance() {
  pending_.reset();
  dropTokenWatch();
  renewing_ = false;
  freshTokenTried_ = false;
  next_ = first_;
  return ++generation_;
}

void ReconnectScheduler::connected() {
  dropTokenWatch();
  freshTokenTried_ = false;
  next_ = first_;
}

void ReconnectScheduler::schedule(std::function<void()> reconnect) {
  if (renewing_) return;
  scheduleNow(std::move(reconnect));
}

void ReconnectScheduler::scheduleNow(std::function<void()> reconnect) {
  const std::chrono::milliseconds delay = next_;
  next_ = std::min(next_ * 2, std::max(kMaxDelay, first_));
  pending_ = clock_.startTimer(delay, [this, reconnect = std::move(reconnect)] {
    // Copied out first: dropping the handle may free this very closure.
    const auto run = reconnect;
    pending_.reset();
    run();
  });
}

void ReconnectScheduler::renewThenSchedule(std::shared_ptr<ChannelTokenSource> tokens, QString refused,
                                           std::function<void()> reconnect) {
  pending_.reset();
  dropTokenWatch();
  if (!tokens) return;
  renewing_ = true;
  const quint64 generation = generation_;
  const std::shared_ptr<ChannelTokenSource> source = tokens;
  runDetached(renewRefusedToken(this, generation, std::move(tokens), refused,
                                [this, source, refused = refused.trimmed(),
                                 reconnect = std::move(reconnect)](const QString& next) {
                                  renewing_ = false;
                                  if (next.isEmpty()) return;  // signed out
                                  // A fresh token refused as well means the server refuses
                                  // more than a stale token: back off, however the tokens come.
                                  if (freshTokenTried_) {
                                    scheduleNow(reconnect);
                                    return;
                                  }
                                  if (next != refused) {
                                    reconnectWithFreshToken(reconnect);
                                    return;
                                  }
                                  // No renewal now: the session's own retries, another channel
                                  // or window may bring a token before this back-off ends.
                                  scheduleNow(reconnect);
                                  reconnectOnNewToken(source, refused, reconnect);
                                }));
}

void ReconnectScheduler::reconnectWithFreshToken(const std::function<void()>& reconnect) {
  pending_.reset();
  dropTokenWatch();
  freshTokenTried_ = true;
  const auto run = reconnect;
  run();
}

void ReconnectScheduler::reconnectOnNewToken(const std::shared_ptr<ChannelTokenSource>& tokens, QString refused,
                                             std::function<void()> reconnect) {
  dropTokenWatch();
  tokenWatch_ = new QObject(this);
  const std::weak_ptr<ChannelTokenSource> weakTokens = tokens;
  const auto onChange = [this, serial = tokenWatchSerial_, weakTokens, refused, reconnect] {
    const auto source = weakTokens.lock();
    if (serial != tokenWatchSerial_ || !pending_ || !source) return;
    const QString current = source->currentToken().trimmed();
    // Signed out, the pending reconnect stops there; a change that kept the
    // refused token would only be refused again.
    if (current.isEmpty() || current == refused) return;
    reconnectWithFreshToken(reconnect);
  };
  tokens->watchChanges(tokenWatch_, onChange);
}

void ReconnectScheduler::dropTokenWatch() {
  ++tokenWatchSerial_;
  if (const QPointer<QObject> watch = std::exchange(tokenWatch_, nullptr)) watch->deleteLater();
}

}  // namespace tallora
