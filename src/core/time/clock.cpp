#include "core/time/clock.h"

#include <QTimer>

#include <coroutine>

namespace tallora {
namespace {

class QTimerHandle final : public TimerHandle {
 public:
  QTimerHandle(std::chrono::milliseconds delay, std::function<void()> onFire)
      : timer_(new QTimer), firing_(std::make_shared<bool>(false)) {
    timer_->setSingleShot(true);
    QObject::connect(timer_, &QTimer::timeout, timer_, [firing = firing_, onFire = std::move(onFire)] {
      *firing = true;
      onFire();
      *firing = false;
    });
    timer_->start(delay);
  }

  // Freed at once: a cancelled timer left to deleteLater stays allocated until
  // the event loop is back at the level it was cancelled from, which never
  // comes while a nested loop runs (a search pause cancelled on every key
  // would pile up). Only when the owner drops the handle from inside the
  // timer's own callback is the QTimer freed once control is back in the loop.
  ~QTimerHandle() override {
    timer_->stop();
    if (*firing_) {
      QObject::disconnect(timer_, nullptr, nullptr, nullptr);
      timer_->deleteLater();
    } else {
      delete timer_;
    }
  }

 private:
  QTimer* timer_;
  // Shared with the callback, which may outlive the handle while it runs.
  std::shared_ptr<bool> firing_;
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
