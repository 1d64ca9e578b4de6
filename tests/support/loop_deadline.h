#pragma once

#include <QEventLoop>
#include <QObject>
#include <QTimer>

namespace tallora::testing {

// Runs `loop` until it quits or `timeoutMs` pass. The deadline is a timer of
// this call's own, gone with it: a single-shot one would stay registered for
// the whole timeout, and thousands of waits (a benchmark's seeding) would
// slow every timer of the program after them.
inline void execWithin(QEventLoop& loop, int timeoutMs) {
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
  deadline.start(timeoutMs);
  loop.exec();
}

}  // namespace tallora::testing
