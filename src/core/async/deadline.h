#pragma once

#include "core/async/detached.h"
#include "core/errors/app_errors.h"
#include "core/time/clock.h"

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace tallora {

// A wait that ran past its limit.
class DeadlineExceeded : public AppError {
 public:
  using AppError::AppError;
  QString toString() const override { return QStringLiteral("TimeoutException: ") + message(); }
};

namespace detail {

template <class T>
struct DeadlineRace {
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
  std::exception_ptr error;
  bool settled = false;
  bool timedOut = false;
  std::coroutine_handle<> waiter;

  void wakeWaiter() {
    if (const auto waiting = std::exchange(waiter, {})) waiting.resume();
  }
};

template <class T>
QCoro::Task<> settleRace(std::shared_ptr<DeadlineRace<T>> race, QCoro::Task<T> task, std::shared_ptr<void> keepAlive) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
    } else {
      race->value = co_await std::move(task);
    }
  } catch (...) {
    race->error = std::current_exception();
  }
  keepAlive.reset();
  race->settled = true;
  race->wakeWaiter();
}

}  // namespace detail

// Awaits `task` for at most `limit` on `clock`. Past the limit it throws
// DeadlineExceeded with `message`; the task runs on (with `keepAlive`, the
// object it runs on) and its late result is dropped.
template <class T>
QCoro::Task<T> awaitWithin(Clock& clock, std::chrono::milliseconds limit, QCoro::Task<T> task, QString message,
                           std::shared_ptr<void> keepAlive = {}) {
  auto race = std::make_shared<detail::DeadlineRace<T>>();
  // Never fails: the outcome goes into the race.
  runDetached(detail::settleRace<T>(race, std::move(task), std::move(keepAlive)));
  std::unique_ptr<TimerHandle> timer = clock.startTimer(limit, [race] {
    race->timedOut = true;
    race->wakeWaiter();
  });
  struct Outcome {
    detail::DeadlineRace<T>* race;
    bool await_ready() const noexcept { return race->settled || race->timedOut; }
    void await_suspend(std::coroutine_handle<> waiter) const noexcept { race->waiter = waiter; }
    void await_resume() const noexcept {}
  };
  Outcome outcome{race.get()};
  co_await outcome;
  timer.reset();
  if (!race->settled) throw DeadlineExceeded(message);
  if (race->error) std::rethrow_exception(race->error);
  if constexpr (!std::is_void_v<T>) {
    T value = std::move(*race->value);
    co_return value;
  }
}

}  // namespace tallora
