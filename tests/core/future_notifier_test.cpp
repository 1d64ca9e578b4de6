/*
 * Checks what a FutureNotifier publishes when its loads succeed, fail, overlap or outlive it. The
 * fixture's loader creates a gate for each load and suspends on it, so a test settles loads in the
 * order it wants by calling open() with a load's index. Index 0 belongs to the load the notifier
 * starts when constructed, and a reload() takes the next one. A failed or overtaken load must
 * leave the last published value in place.
 */
#include "core/errors/app_errors.h"
#include "core/providers/future_notifier.h"
#include "core/providers/provider_container.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QCoroTask>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tallora {
namespace {

// Opens when its state is set; a loader waits for it, so the test decides
// when each load finishes.
class Gate : public StateNotifier<int> {
 public:
  Gate() : StateNotifier<int>(0) {}
  void open(int value) { setState(value); }
};

// The gate is taken by value so the suspended coroutine shares ownership of it; a reference could
// dangle by the time the load resumes.
QCoro::Task<int> valueBehind(std::shared_ptr<Gate> gate, bool fail) {
  co_await qCoro(gate.get(), &StateNotifierBase::changed);
  if (fail) throw FormatException(QStringLiteral("respuesta inválida"));
  co_return gate->state();
}

// QCoro::waitFor never returns for a task that throws, so the failure is caught inside.
QCoro::Task<QString> failureOf(QCoro::Task<int> task) {
  try {
    co_await std::move(task);
  } catch (...) {
    co_return describeError(std::current_exception());
  }
  co_return QString();
}

class FutureNotifierTest : public ::testing::Test {
 protected:
  // Loads count from 0, and the default -1 matches none. With 1, the second call finds two gates,
  // 2 - 1 == 1, so that load throws once its gate opens. The loader keeps `this` and must not
  // outlive the fixture.
  FutureNotifier<int>::Loader loaderFailingOn(int failingCall = -1) {
    return [this, failingCall] {
      auto gate = std::make_shared<Gate>();
      gates.push_back(gate);
      return valueBehind(gate, static_cast<int>(gates.size()) - 1 == failingCall);
    };
  }

  // Signal awaits resume on the event loop.
  void open(size_t gate, int value) {
    gates.at(gate)->open(value);
    QCoreApplication::processEvents();
  }

  std::vector<std::shared_ptr<Gate>> gates;
};

TEST_F(FutureNotifierTest, LoadsOnCreationAndReloadKeepsTheLastValueVisible) {
  FutureNotifier<int> notifier(loaderFailingOn(1));
  EXPECT_TRUE(notifier.state().isLoading());
  EXPECT_FALSE(notifier.state().hasValue());

  open(0, 5);
  EXPECT_FALSE(notifier.state().isLoading());
  EXPECT_EQ(notifier.state().value(), 5);

  auto failing = notifier.reload();
  EXPECT_TRUE(notifier.state().isLoading());
  EXPECT_EQ(notifier.state().value(), 5);
  // The 6 is never returned: opening the gate only lets this load go on to its throw.
  open(1, 6);
  EXPECT_EQ(QCoro::waitFor(failureOf(std::move(failing))), "FormatException: respuesta inválida");
  EXPECT_EQ(notifier.state().errorText(), "FormatException: respuesta inválida");
  EXPECT_EQ(notifier.state().value(), 5);

  auto working = notifier.reload();
  open(2, 7);
  EXPECT_EQ(QCoro::waitFor(std::move(working)), 7);
  EXPECT_FALSE(notifier.state().hasError());
  EXPECT_EQ(notifier.state().value(), 7);
}

TEST_F(FutureNotifierTest, AnOvertakenLoadAnswersItsCallerButIsNotPublished) {
  FutureNotifier<int> notifier(loaderFailingOn());
  open(0, 1);
  auto older = notifier.reload();
  auto newer = notifier.reload();

  // Gate 2 belongs to `newer`, so 3 is published first; `older` then finishes with 2, which
  // reaches its caller alone.
  open(2, 3);
  open(1, 2);
  EXPECT_EQ(QCoro::waitFor(std::move(older)), 2);
  EXPECT_EQ(QCoro::waitFor(std::move(newer)), 3);
  EXPECT_EQ(notifier.state().value(), 3);
}

TEST_F(FutureNotifierTest, ALoadThatOutlivesItsProviderPublishesNothing) {
  const Provider<std::shared_ptr<FutureNotifier<int>>> provider(
      QStringLiteral("future"), [this](Ref&) { return std::make_shared<FutureNotifier<int>>(loaderFailingOn()); });
  ProviderContainer container;
  int changes = 0;
  auto subscription = container.listenState(provider, [&changes](const AsyncValue<int>&) { ++changes; });

  container.invalidate(provider);
  QCoreApplication::processEvents();  // the old notifier is gone, a new one loads
  ASSERT_EQ(gates.size(), 2u);
  // Taken after the rebuild, which may report changes of its own, so that only the late load could
  // still move the count.
  const int before = changes;
  open(0, 1);  // the first load resumes after its notifier was destroyed
  EXPECT_EQ(changes, before);
  open(1, 2);
  EXPECT_EQ(subscription.read()->state().value(), 2);
}

}  // namespace
}  // namespace tallora
