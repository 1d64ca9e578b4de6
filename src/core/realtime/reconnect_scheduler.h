#pragma once

#include "core/time/clock.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace tallora {

// Reconnect policy for a live channel: "try again after a delay unless stopped",
// with generations. Each connection the channel opens belongs to one generation;
// callbacks wrapped with `guarded` and a scheduled reconnect run only while their
// generation is still the current one, so late signals of a replaced or stopped
// socket change nothing.
class ReconnectScheduler : public QObject {
  Q_OBJECT

 public:
  explicit ReconnectScheduler(std::chrono::milliseconds delay, Clock& clock = systemClock(),
                              QObject* parent = nullptr);
  ~ReconnectScheduler() override;

  std::chrono::milliseconds delay() const { return delay_; }

  // Starts a new generation and returns it; cancels a pending reconnect.
  quint64 advance();
  quint64 generation() const { return generation_; }
  bool isCurrent(quint64 generation) const { return generation == generation_; }

  // Runs `reconnect` once after the delay, unless `advance` or `stop` comes
  // first. A later call replaces a pending one.
  void schedule(std::function<void()> reconnect);
  bool isPending() const { return pending_ != nullptr; }

  // Cancels a pending reconnect and retires the current generation.
  void stop() { advance(); }

  // `callback`, made to do nothing once the current generation is replaced.
  template <typename Callback>
  auto guarded(Callback callback) {
    return [self = QPointer<ReconnectScheduler>(this), generation = generation_,
            callback = std::move(callback)](auto&&... args) {
      if (self && self->isCurrent(generation)) callback(std::forward<decltype(args)>(args)...);
    };
  }

 private:
  std::chrono::milliseconds delay_;
  Clock& clock_;
  quint64 generation_ = 0;
  std::unique_ptr<TimerHandle> pending_;
};

}  // namespace tallora
