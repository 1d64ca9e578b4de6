#include "core/async/settle.h"
#include "core/async/wake_signal.h"
#include "core/errors/app_errors.h"
#include "support/await_task.h"

#include <gtest/gtest.h>

namespace tallora {
namespace {

// Resumes once `go` wakes, then answers or throws.
QCoro::Task<int> answerAfter(WakeSignal* go, bool fail) {
  co_await go->next();
  if (fail) throw FormatException(QStringLiteral("respuesta ilegible"));
  co_return 7;
}

struct Outcome {
  std::optional<int> value;
  QString failure;
};

QCoro::Task<Outcome> settleAnswer(WakeSignal* go, bool fail) {
  Outcome outcome;
  const std::exception_ptr failure = co_await settle(answerAfter(go, fail), outcome.value);
  if (failure) outcome.failure = describeError(failure);
  co_return outcome;
}

QCoro::Task<bool> settleDropped(WakeSignal* go) {
  const std::exception_ptr failure = co_await settle(answerAfter(go, true));
  co_return static_cast<bool>(failure);
}

// The failure is the one thrown after the task suspended, kept instead of
// propagating, and the value slot stays empty; a finished task leaves no failure.
TEST(SettleTest, KeepsTheValueOrTheFailureThrownAfterASuspension) {
  WakeSignal go;
  auto answered = settleAnswer(&go, false);
  auto failed = settleAnswer(&go, true);
  auto dropped = settleDropped(&go);
  go.wake();
  const Outcome ok = testing::awaitTask(std::move(answered));
  EXPECT_EQ(ok.value, 7);
  EXPECT_TRUE(ok.failure.isEmpty());
  const Outcome bad = testing::awaitTask(std::move(failed));
  EXPECT_FALSE(bad.value.has_value());
  EXPECT_TRUE(bad.failure.contains(QStringLiteral("respuesta ilegible"))) << bad.failure.toStdString();
  EXPECT_TRUE(testing::awaitTask(std::move(dropped)));
}

}  // namespace
}  // namespace tallora
