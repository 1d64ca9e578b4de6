#pragma once

#include <QCoroTask>
#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace tallora {

// A pending one-shot timer. Destroying the handle cancels it.
class TimerHandle {
 public:
  virtual ~TimerHandle() = default;
};

// Where code that waits or compares against "now" gets its time, so tests can
// drive timers without sleeping.
class Clock {
 public:
  virtual ~Clock() = default;

  // The current local date-time.
  virtual QDateTime now() const = 0;

  // Runs `onFire` once after `delay` on the caller's event loop, unless the
  // returned handle is destroyed first.
  virtual std::unique_ptr<TimerHandle> startTimer(std::chrono::milliseconds delay,
                                                  std::function<void()> onFire) = 0;
};

// The wall clock with QTimer timers.
class SystemClock final : public Clock {
 public:
  QDateTime now() const override { return QDateTime::currentDateTime(); }
  std::unique_ptr<TimerHandle> startTimer(std::chrono::milliseconds delay,
                                          std::function<void()> onFire) override;
};

// The process-wide wall clock.
Clock& systemClock();

// Suspends the calling coroutine for `delay` on `clock`.
QCoro::Task<> sleepFor(Clock& clock, std::chrono::milliseconds delay);

}  // namespace tallora
