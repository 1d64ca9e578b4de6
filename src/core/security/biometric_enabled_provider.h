#pragma once

#include "core/providers/future_notifier.h"
#include "core/providers/provider.h"

#include <memory>

namespace tallora {

// Whether the user switched biometric confirmation on. Follows the
// preferences service; whoever changes the switch invalidates it.
extern const Provider<std::shared_ptr<FutureNotifier<bool>>> biometricEnabledProvider;

}  // namespace tallora
