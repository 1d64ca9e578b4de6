/*
 * Gives factories access to the container through weak, generation-stamped handles. Operations
 * first take strong pointers through lock, which rejects a handle whose entry has moved on to
 * another generation.
 */
#include "core/providers/ref.h"

namespace tallora {

bool Ref::mounted() const {
  auto self = self_.lock();
  return !core_.expired() && self && self->generation == generation_;
}

// Core and entry are returned as strong pointers together, so both outlive the caller's use of
// them even if that work drops the last other owner.
Ref::Locked Ref::lock() const {
  Locked locked{core_.lock(), self_.lock()};
  if (!locked.core || !locked.self || locked.self->generation != generation_) {
    throw StateError(QStringLiteral("El proveedor ya fue descartado; su referencia no se puede usar."));
  }
  return locked;
}

void Ref::invalidateTenantScoped() const {
  lock().core->invalidateTenantScoped();
}

void Ref::onDispose(std::function<void()> callback) const {
  lock().self->disposers.push_back(std::move(callback));
}

KeepAliveLink Ref::keepAlive() const {
  const auto [core, self] = lock();
  ++self->keepAliveLinks;
  return KeepAliveLink(core, self, self->generation);
}

void Ref::invalidateSelf() const {
  const auto [core, self] = lock();
  if (self->building) {
    throw StateError(QStringLiteral("El proveedor %1 no puede invalidarse mientras se construye.").arg(self->name));
  }
  core->invalidate(self);
}

}  // namespace tallora
