#pragma once

#include "support/loop_deadline.h"

#include <QEventLoop>
#include <QObject>

#include <functional>

namespace tallora::bench {

// Runs the event loop until `done` says so after an event that `wake` emits,
// or the time is up.
template <typename Sender, typename Signal>
bool runUntil(Sender* sender, Signal wake, const std::function<bool()>& done, int timeoutMs = 15000) {
  if (done()) return true;
  QEventLoop loop;
  QObject::connect(sender, wake, &loop, [&] {
    if (done()) loop.quit();
  });
  testing::execWithin(loop, timeoutMs);
  return done();
}

}  // namespace tallora::bench
