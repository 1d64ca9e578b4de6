#pragma once

#include "core/time/clock.h"

#include <QList>

#include <algorithm>
#include <memory>
#include <vector>

namespace tallora::testing {

// A clock that moves only when the test says so. Due timers fire in order,
// each at its own time, while `advance` runs.
class ManualClock final : public Clock {
 public:
  ManualClock() = default;
  explicit ManualClock(QDateTime start) : now_(std::move(start)) {}
  // Starts at the current wall-clock second, for tokens a real server issues.
  static QDateTime wallClockSecond() { return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch()); }

  QDateTime now() const override { return now_; }

  // Moves time without firing anything, as across a suspended machine; due
  // timers fire on the next `advance`.
  void jump(std::chrono::milliseconds by) { now_ = now_.addMSecs(by.count()); }

  std::unique_ptr<TimerHandle> startTimer(std::chrono::milliseconds delay, std::function<void()> onFire) override {
    auto timer = std::make_shared<Timer>(Timer{now_.addMSecs(delay.count()), delay, next_++, std::move(onFire)});
    timers_.push_back(timer);
    return std::make_unique<Handle>(timer);
  }

  void advance(std::chrono::milliseconds by) {
    const QDateTime target = now_.addMSecs(by.count());
    for (;;) {
      dropCancelled();
      const auto due = std::min_element(timers_.begin(), timers_.end(), [](const auto& a, const auto& b) {
        return a->due < b->due || (a->due == b->due && a->order < b->order);
      });
      if (due == timers_.end() || (*due)->due > target) break;
      const std::shared_ptr<Timer> timer = *due;
      timers_.erase(due);
      now_ = timer->due;
      timer->cancelled = true;
      const auto fire = std::move(timer->onFire);
      fire();
    }
    now_ = target;
  }

  // The delays the pending timers were started with, soonest due first.
  QList<std::chrono::milliseconds> pendingDelays() {
    dropCancelled();
    auto pending = timers_;
    std::sort(pending.begin(), pending.end(), [](const auto& a, const auto& b) { return a->due < b->due; });
    QList<std::chrono::milliseconds> delays;
    for (const auto& timer : pending) delays << timer->delay;
    return delays;
  }

  // How long from now until the soonest pending timer fires.
  std::optional<std::chrono::milliseconds> nextDueIn() {
    dropCancelled();
    if (timers_.empty()) return std::nullopt;
    const auto soonest = std::min_element(timers_.begin(), timers_.end(),
                                          [](const auto& a, const auto& b) { return a->due < b->due; });
    return std::chrono::milliseconds(now_.msecsTo((*soonest)->due));
  }

 private:
  struct Timer {
    QDateTime due;
    std::chrono::milliseconds delay;
    quint64 order;
    std::function<void()> onFire;
    bool cancelled = false;
  };

  struct Handle final : TimerHandle {
    explicit Handle(std::weak_ptr<Timer> timer) : timer(std::move(timer)) {}
    ~Handle() override {
      if (const auto alive = timer.lock()) alive->cancelled = true;
    }
    std::weak_ptr<Timer> timer;
  };

  void dropCancelled() { std::erase_if(timers_, [](const auto& timer) { return timer->cancelled; }); }

  QDateTime now_{QDate(2024, 1, 1), QTime(8, 0), Qt::UTC};
  quint64 next_ = 0;
  std::vector<std::shared_ptr<Timer>> timers_;
};

}  // namespace tallora::testing
