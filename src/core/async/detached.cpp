#include "core/async/detached.h"

#include "core/errors/error_hooks.h"

namespace tallora {
namespace {

QCoro::Task<> guarded(QCoro::Task<> task, std::function<void(std::exception_ptr)> onError) {
  try {
    co_await std::move(task);
  } catch (...) {
    onError(std::current_exception());
  }
}

}  // namespace

void runDetached(QCoro::Task<> task) {
  runGuarded(std::move(task), [](std::exception_ptr error) { ErrorHooks::reportUncaught(error); });
}

void runGuarded(QCoro::Task<> task, std::function<void(std::exception_ptr)> onError) {
  // Not awaited on purpose: the coroutine frame frees itself when done.
  [[maybe_unused]] auto running = guarded(std::move(task), std::move(onError));
}

}  // namespace tallora
