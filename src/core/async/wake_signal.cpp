#include "core/async/wake_signal.h"

namespace tallora {

void WakeSignal::wake() {
  if (scheduled_ || waiters_.empty()) return;
  scheduled_ = true;
  // Queued on this object: if it is deleted first, the resume is dropped with it.
  QMetaObject::invokeMethod(
      this,
      [this] {
        scheduled_ = false;
        const auto waiters = std::exchange(waiters_, {});
        for (const auto waiter : waiters) waiter.resume();
      },
      Qt::QueuedConnection);
}

}  // namespace tallora
