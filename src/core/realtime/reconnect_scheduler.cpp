#include "core/realtime/reconnect_scheduler.h"

#include "core/async/detached.h"
#include "core/realtime/channel_token_source.h"

#include <algorithm>

namespace tallora {
namespace {

// A named coroutine: it owns what it uses and asks the scheduler only while it lives.
QCoro::Task<> renewRefusedToken(QPointer<ReconnectScheduler> scheduler, quint64 generation,
                                std::shared_ptr<ChannelTokenSource> tokens, QString refused,
                                std::function<void(bool renewed)> done) {
  QString next;
  try {
    next = co_await tokens->renewRefused(refused);
  } catch (...) {
    // A source that fails anyway leaves the channel down, like one without a token.
  }
  if (!scheduler || !scheduler->isCurrent(generation)) co_return;
  done(!next.trimmed().isEmpty());
}

}  // namespace

ReconnectScheduler::ReconnectScheduler(std::chrono::milliseconds delay, Clock& clock, QObject* parent)
    : QObject(parent), first_(delay), next_(delay), clock_(clock) {}

ReconnectScheduler::~ReconnectScheduler() = default;

quint64 ReconnectScheduler::advance() {
  pending_.reset();
  renewing_ = false;
  next_ = first_;
  return ++generation_;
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
  if (!tokens) return;
  renewing_ = true;
  const quint64 generation = generation_;
  runDetached(renewRefusedToken(this, generation, std::move(tokens), std::move(refused),
                                [this, reconnect = std::move(reconnect)](bool renewed) {
                                  renewing_ = false;
                                  if (renewed) scheduleNow(reconnect);
                                }));
}

}  // namespace tallora
