#pragma once

#include <QObject>

#include <coroutine>
#include <vector>

namespace tallora {

// Something a coroutine can wait on (`co_await wake->next()`) while callbacks
// elsewhere change what it waits for. Waiters always re-check their condition
// after waking, so a wake with nobody waiting is simply dropped. Waiters resume
// on the next turn of the event loop, never inside the callback that woke them,
// and any number of wakes before then resume each waiter once.
class WakeSignal : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  void wake();

  struct Awaiter {
    WakeSignal* signal;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter) { signal->waiters_.push_back(waiter); }
    void await_resume() const noexcept {}
  };
  Awaiter next() { return Awaiter{this}; }

 private:
  std::vector<std::coroutine_handle<>> waiters_;
  bool scheduled_ = false;
};

}  // namespace tallora
