#pragma once

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>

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
  if (!outcome.done) {
    // A timer of this call's own, gone with it: a single-shot one would stay
    // registered for the whole timeout, and thousands of awaited tasks (a
    // benchmark's seeding) would slow every timer of the program after them.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &outcome.loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    outcome.loop.exec();
  }
  if (!outcome.done) qFatal("awaitTask: the task did not finish within %d ms", timeoutMs);
  if (outcome.error) std::rethrow_exception(outcome.error);
  if constexpr (!std::is_void_v<T>) return std::move(*outcome.value);
}

}  // namespace tallora::testing
