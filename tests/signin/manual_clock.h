/*
 * Keeps pending timers in a list and runs their callbacks inside `advance`, on the caller's stack.
 * The list owns a timer and its handle holds a weak reference, so destroying the handle only marks
 * the timer, and the next pass of `advance` drops it. A test therefore has to keep the handle for
 * as long as it wants the callback.
 */
#pragma once

#include "core/time/clock.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tallora::testing {

// Time that moves only when the test says so; due timers fire in order while
// `advance` runs, each at its own time.
class ManualClock final : public Clock {
 public:
  QDateTime now() const override { return now_; }

  std::unique_ptr<TimerHandle> startTimer(std::chrono::milliseconds delay, std::function<void()> onFire) override {
    auto timer = std::make_shared<Timer>(Timer{now_.addMSecs(delay.count()), next_++, std::move(onFire)});
    timers_.push_back(timer);
    return std::make_unique<Handle>(timer);
  }

  void advance(std::chrono::milliseconds by) {
    const QDateTime target = now_.addMSecs(by.count());
    for (;;) {
      std::erase_if(timers_, [](const auto& timer) { return timer->cancelled; });
      const auto due = std::min_element(timers_.begin(), timers_.end(), [](const auto& a, const auto& b) {
        return a->due < b->due || (a->due == b->due && a->order < b->order);
      });
      // A timer due exactly at the target still fires: one set for 900 ms stays quiet after 899
      // and runs after 1 more.
      if (due == timers_.end() || (*due)->due > target) break;
      const std::shared_ptr<Timer> timer = *due;
      // Out of the list before firing, since the callback may start timers and reallocate the
      // vector.
      timers_.erase(due);
      // A timer started by the callback counts from this due time, so a chain of 1 s timers fires
      // five times in a 5 s advance.
      now_ = timer->due;
      timer->cancelled = true;
      const auto fire = std::move(timer->onFire);
      fire();
    }
    now_ = target;
  }

 private:
  struct Timer {
    QDateTime due;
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

  QDateTime now_ = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
  quint64 next_ = 0;
  std::vector<std::shared_ptr<Timer>> timers_;
};

}  // namespace tallora::testing
