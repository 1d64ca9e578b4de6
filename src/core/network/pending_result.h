#pragma once

#include "core/async/wake_signal.h"

#include <QCoroTask>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tallora {

// The outcome of one running operation that any number of callers can await:
// each gets a copy of the result or the same failure. Copies of a
// PendingResult share the operation and compare equal.
template <typename T>
class PendingResult {
 public:
  PendingResult() = default;

  // Starts `operation` now. `onSettled`, when given, runs once it has ended and
  // before any waiter resumes (an owner forgets the operation there).
  static PendingResult start(QCoro::Task<T> operation,
                             std::function<void(const PendingResult&)> onSettled = {}) {
    PendingResult pending;
    pending.state_ = std::make_shared<State>();
    [[maybe_unused]] auto running = drive(pending, std::move(operation), std::move(onSettled));
    return pending;
  }

  explicit operator bool() const { return state_ != nullptr; }
  bool isDone() const { return state_ && state_->done; }
  bool operator==(const PendingResult& other) const { return state_ == other.state_; }

  QCoro::Task<T> wait() const { return waitOn(state_); }

 private:
  struct State {
    std::optional<T> value;
    std::exception_ptr error;
    bool done = false;
    // Deleted later: waiters resume inside its signal.
    std::unique_ptr<WakeSignal, void (*)(WakeSignal*)> settled{new WakeSignal,
                                                               [](WakeSignal* s) { s->deleteLater(); }};
  };

  static QCoro::Task<> drive(PendingResult pending, QCoro::Task<T> operation,
                             std::function<void(const PendingResult&)> onSettled) {
    const std::shared_ptr<State> state = pending.state_;
    try {
      state->value.emplace(co_await std::move(operation));
    } catch (...) {
      state->error = std::current_exception();
    }
    state->done = true;
    if (onSettled) onSettled(pending);
    state->settled->wake();
  }

  static QCoro::Task<T> waitOn(std::shared_ptr<State> state) {
    while (!state->done) co_await state->settled->next();
    if (state->error) std::rethrow_exception(state->error);
    // A copy for each waiter: QCoro's co_return moves from a non-const lvalue.
    co_return T(*state->value);
  }

  std::shared_ptr<State> state_;
};

}  // namespace tallora
