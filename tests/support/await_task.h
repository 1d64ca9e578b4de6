#pragma once

#include "support/loop_deadline.h"

#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>

namespace tallora::testing {

// Runs the event loop until `task` ends and returns its result or rethrows its
// failure. (QCoro::waitFor in QCoro 0.8 never returns when the task throws.)
// A task still running after `timeoutMs` aborts the test run: its frame
// points into this function, so the test cannot safely go on.
template <typename T>
T awaitTask(QCoro::Task<T> task, int timeoutMs = 15000) {
  struct Outcome {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
  } outcome;
  auto runner = [](QCoro::Task<T> inner, Outcome* out) -> QCoro::Task<> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(inner);
      } else {
        out->value.emplace(co_await std::move(inner));
      }
    } catch (...) {
      out->error = std::current_exception();
    }
    out->done = true;
    out->loop.quit();
  };
  [[maybe_unused]] auto running = runner(std::move(task), &outcome);
  if (!outcome.done) execWithin(outcome.loop, timeoutMs);
  if (!outcome.done) qFatal("awaitTask: the task did not finish within %d ms", timeoutMs);
  if (outcome.error) std::rethrow_exception(outcome.error);
  if constexpr (!std::is_void_v<T>) return std::move(*outcome.value);
}

}  // namespace tallora::testing
