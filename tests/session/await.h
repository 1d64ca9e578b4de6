#pragma once

#include <QCoroTask>

#include <exception>
#include <optional>
#include <type_traits>

namespace tallora::testing {

namespace detail {

// A task cannot yield an exception_ptr itself.
struct Failure {
  std::exception_ptr error;
};

template <typename T>
QCoro::Task<Failure> capture(QCoro::Task<T> task, std::optional<T>* result) {
  try {
    result->emplace(co_await std::move(task));
  } catch (...) {
    co_return Failure{std::current_exception()};
  }
  co_return Failure{};
}

inline QCoro::Task<Failure> capture(QCoro::Task<> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    co_return Failure{std::current_exception()};
  }
  co_return Failure{};
}

}  // namespace detail

// Runs the event loop until `task` ends and returns its result or rethrows its
// failure (QCoro::waitFor never returns when the task throws).
template <typename T>
T await(QCoro::Task<T> task) {
  if constexpr (std::is_void_v<T>) {
    if (auto failure = QCoro::waitFor(detail::capture(std::move(task))); failure.error) {
      std::rethrow_exception(failure.error);
    }
  } else {
    std::optional<T> result;
    if (auto failure = QCoro::waitFor(detail::capture(std::move(task), &result)); failure.error) {
      std::rethrow_exception(failure.error);
    }
    return std::move(*result);
  }
}

}  // namespace tallora::testing
