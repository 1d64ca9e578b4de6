/*
 * Ends a keep-alive hold at most once: closing any copy clears the flag they all share.
 */
#include "core/providers/keep_alive_link.h"

#include "core/providers/provider_core.h"

namespace tallora {

void KeepAliveLink::close() {
  if (!*open_) return;
  *open_ = false;
  auto core = core_.lock();
  auto entry = entry_.lock();
  if (core && entry) core->closeKeepAlive(entry, generation_);
}

}  // namespace tallora
