#include "core/time/clock.h"

#include <QTimer>

#include <coroutine>

namespace tallora {
namespace {

class QTimerHandle final : public TimerHandle {
 public:
  QTimerHandle(std::chrono::milliseconds delay, std::function<void()> onFire) : timer_(new QTimer) {
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, timer_, std::move(onFire));
    timer_->start(delay);
  }

  // The owner may drop the handle from inside the timer's own callback, so the
  // QTimer is stopped now and freed once control is back in the event loop.
  ~QTimerHandle() override {
    timer_->stop();
    QObject::disconnect(timer_, nullptr, nullptr, nullptr);
    timer_->deleteLater();
  }

 private:
  QTimer* timer_;
};

}  // namespace

std::unique_ptr<TimerHandle> SystemClock::startTimer(std::chrono::milliseconds delay,
                                                     std::function<void()> onFire) {
  return std::make_unique<QTimerHandle>(delay, std::move(onFire));
}

QCoro::Task<> sleepFor(Clock& clock, std::chrono::milliseconds delay) {
  // The timer lives in this frame; the awaiter only points at it (awaiters get copied).
  std::unique_ptr<TimerHandle> timer;
  struct Sleep {
    Clock* clock;
    std::chrono::milliseconds delay;
    std::unique_ptr<TimerHandle>* timer;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) {
      *timer = clock->startTimer(delay, [waiter] { waiter.resume(); });
    }
    void await_resume() const noexcept {}
  };
  Sleep sleep{&clock, delay, &timer};  // a local: gcc 12 mishandles braced temporaries in co_await
  co_await sleep;
}

Clock& systemClock() {
  static SystemClock clock;
  return clock;
}

}  // namespace tallora
