/*
 * Ties the engine to a QObject that receives its queued runs and whose destruction disposes every
 * value.
 */
#include "core/providers/provider_container.h"

namespace tallora {

ProviderContainer::ProviderContainer(QObject* parent)
    : QObject(parent), core_(std::make_shared<detail::ProviderCore>(this)) {}

ProviderContainer::~ProviderContainer() {
  core_->disposeAll();
}

void ProviderContainer::invalidateTenantScoped() {
  core_->invalidateTenantScoped();
}

}  // namespace tallora
