/*
 * Movable handle to one listener on a provider entry. It refers to core and entry weakly, and id 0
 * marks it as empty, as after a move or `cancel`.
 */
#include "core/providers/provider_subscription.h"

#include "core/providers/provider_core.h"

namespace tallora {

Subscription::Subscription(Subscription&& other) noexcept
    : core_(std::move(other.core_)), entry_(std::move(other.entry_)), id_(std::exchange(other.id_, 0)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    cancel();
    core_ = std::move(other.core_);
    entry_ = std::move(other.entry_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void Subscription::cancel() {
  if (id_ == 0) return;
  // The id is cleared before the listener is removed, so a nested cancel returns at once.
  const quint64 id = std::exchange(id_, 0);
  auto core = core_.lock();
  auto entry = entry_.lock();
  core_.reset();
  entry_.reset();
  if (core && entry) core->removeListener(entry, id);
}

// Also false when the container dropped the listener itself.
bool Subscription::isActive() const {
  if (id_ == 0) return false;
  auto entry = entry_.lock();
  return !core_.expired() && entry && entry->listeners.count(id_) > 0;
}

}  // namespace tallora
