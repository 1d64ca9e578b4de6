/*
 * Hands the turn to the oldest waiter with busy_ still set, so a newcomer cannot slip in before
 * it.
 */
#include "core/async/serial_queue.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tallora {

void SerialQueue::handOver() {
  if (waiters_.empty()) {
    busy_ = false;
    return;
  }
  auto next = waiters_.front();
  waiters_.pop_front();
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [next] { next.resume(); }, Qt::QueuedConnection);
}

}  // namespace tallora
