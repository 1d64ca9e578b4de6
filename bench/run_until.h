#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

#include <functional>

namespace tallora::bench {

// Runs the event loop until `done` says so after an event that `wake` emits,
// or the time is up. The deadline is a timer of this call's own, gone with it:
// a single-shot one would stay registered for the whole timeout and slow
// every timer of the measured work after it.
template <typename Sender, typename Signal>
bool runUntil(Sender* sender, Signal wake, const std::function<bool()>& done, int timeoutMs = 15000) {
  if (done()) return true;
  QEventLoop loop;
  QObject::connect(sender, wake, &loop, [&] {
    if (done()) loop.quit();
  });
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  deadline.start(timeoutMs);
  loop.exec();
  return done();
}

}  // namespace tallora::bench
