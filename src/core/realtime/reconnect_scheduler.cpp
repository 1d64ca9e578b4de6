#include "core/realtime/reconnect_scheduler.h"

namespace tallora {

ReconnectScheduler::ReconnectScheduler(std::chrono::milliseconds delay, Clock& clock, QObject* parent)
    : QObject(parent), delay_(delay), clock_(clock) {}

ReconnectScheduler::~ReconnectScheduler() = default;

quint64 ReconnectScheduler::advance() {
  pending_.reset();
  return ++generation_;
}

void ReconnectScheduler::schedule(std::function<void()> reconnect) {
  pending_ = clock_.startTimer(delay_, [this, reconnect = std::move(reconnect)] {
    // Copied out first: dropping the handle may free this very closure.
    const auto run = reconnect;
    pending_.reset();
    run();
  });
}

}  // namespace tallora
