#pragma once

#include <QCoreApplication>
#include <QTest>

#include <functional>

namespace tallora::testing {

// Runs the event loop until `condition` holds, or gives up after `timeoutMs`
// (generous: only a failing test waits it out, and the sanitizer tree is slow).
// The result must be checked, ASSERT_TRUE(waitFor(...)): a wait that ran out
// and went on would let the next assertion pass or fail for the wrong reason.
[[nodiscard]] inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000) {
  return QTest::qWaitFor(condition, timeoutMs);
}

// Deletes the objects whose deleteLater() is pending.
inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace tallora::testing
