#pragma once

#include <QCoroTask>

#include <coroutine>
#include <deque>
#include <functional>

namespace tallora {

// Runs asynchronous operations strictly one at a time, in the order `run` was
// called. An operation starts only when the previous one has finished,
// successfully or not; each caller gets its own operation's result or failure,
// so one failure never stops the queue.
class SerialQueue {
 public:
  template <typename T>
  QCoro::Task<T> run(std::function<QCoro::Task<T>()> operation) {
    co_await Turn{this};
    TurnRelease release{this};
    co_return co_await operation();
  }

 private:
  struct Turn {
    SerialQueue* queue;
    bool await_ready() const noexcept {
      if (queue->busy_) return false;
      queue->busy_ = true;
      return true;
    }
    void await_suspend(std::coroutine_handle<> waiter) { queue->waiters_.push_back(waiter); }
    void await_resume() const noexcept {}
  };

  struct TurnRelease {
    SerialQueue* queue;
    ~TurnRelease() { queue->handOver(); }
  };

  // The next operation starts from the event loop, after the caller of the
  // finished one has seen its result, so completions reach callers in order.
  void handOver();

  bool busy_ = false;
  std::deque<std::coroutine_handle<>> waiters_;
};

}  // namespace tallora
