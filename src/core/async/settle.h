#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <utility>

namespace tallora {

// The failure a settled task threw (null when it finished). A task cannot
// return a bare exception_ptr (its promise keeps its own failure in one), so
// it travels wrapped and converts back where it is stored.
struct CaughtFailure {
  std::exception_ptr error;
  operator std::exception_ptr() const { return error; }  // NOLINT: read as the failure itself
};

// Awaits `task` and keeps its failure instead of letting it propagate: the
// failure it threw, or null once it finished. With `result`, its value goes
// there (left empty when it failed). The caller awaits the returned task at
// once, so `result` outlives it:
//
//   std::optional<Page> page;
//   const std::exception_ptr failure = co_await settle(useCase->call(0), page);
//   if (!self) co_return;
//
// Without `result`, a value the caller does not need is dropped.
template <typename T>
QCoro::Task<CaughtFailure> settle(QCoro::Task<T> task) {
  CaughtFailure failure;
  try {
    co_await std::move(task);
  } catch (...) {
    failure.error = std::current_exception();
  }
  co_return failure;
}

template <typename T>
QCoro::Task<CaughtFailure> settle(QCoro::Task<T> task, std::optional<T>& result) {
  CaughtFailure failure;
  try {
    result = co_await std::move(task);
  } catch (...) {
    failure.error = std::current_exception();
  }
  co_return failure;
}

}  // namespace tallora
