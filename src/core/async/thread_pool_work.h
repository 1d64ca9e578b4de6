#pragma once

#include <QCoroFuture>
#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tallora {

// Runs `work` on Qt's global thread pool and resumes the awaiting coroutine on
// its own thread with what `work` returned, or rethrows there what it threw.
// For work that would hold up the event loop (decoding a large reply): `work`
// owns everything it reads, since the caller's objects may be gone when it
// runs, and what it returns is all the caller gets back.
template <typename T>
QCoro::Task<T> onThreadPool(std::function<T()> work) {
  struct Outcome {
    std::optional<T> value;
    std::exception_ptr failure;
  };
  auto outcome = std::make_shared<Outcome>();
  auto promise = std::make_shared<QPromise<void>>();
  QFuture<void> done = promise->future();
  promise->start();
  QThreadPool::globalInstance()->start([outcome, promise, work = std::move(work)] {
    try {
      outcome->value.emplace(work());
    } catch (...) {
      outcome->failure = std::current_exception();
    }
    promise->finish();
  });
  co_await done;
  if (outcome->failure) std::rethrow_exception(outcome->failure);
  T value = std::move(*outcome->value);
  co_return value;
}

}  // namespace tallora
