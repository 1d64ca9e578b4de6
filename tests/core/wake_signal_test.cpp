#include "core/async/wake_signal.h"
#include "support/await_task.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace tallora {
namespace {

QCoro::Task<int> countWakes(WakeSignal* signal, const int* ready) {
  int wakes = 0;
  while (*ready < 3) {
    co_await signal->next();
    ++wakes;
  }
  co_return wakes;
}

// Several wakes before the waiter runs (bytes and the end of a reply arriving
// in one turn) must resume it once, not once per wake into a finished frame.
TEST(WakeSignalTest, BurstOfWakesResumesTheWaiterOnce) {
  WakeSignal signal;
  int ready = 0;
  auto task = countWakes(&signal, &ready);
  ready = 3;
  signal.wake();
  signal.wake();
  signal.wake();
  EXPECT_EQ(testing::awaitTask(std::move(task)), 1);
}

TEST(WakeSignalTest, WakeWithoutWaitersIsDropped) {
  WakeSignal signal;
  signal.wake();
  int ready = 2;
  auto task = countWakes(&signal, &ready);
  QCoreApplication::processEvents();
  ready = 3;
  signal.wake();
  EXPECT_EQ(testing::awaitTask(std::move(task)), 1);
}

}  // namespace
}  // namespace tallora
