/*
 * Ends a notifier once: the flag is set before onDisposed runs, so a nested call returns at once.
 */
#include "core/providers/state_notifier.h"

namespace tallora {

void StateNotifierBase::dispose() {
  if (disposed_) return;
  disposed_ = true;
  onDisposed();
}

}  // namespace tallora
