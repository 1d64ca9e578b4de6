/*
 * Wraps the stored biometric switch in a notifier whose callback keeps the preferences service it
 * was built with and asks it for the value.
 */
#include "core/security/biometric_enabled_provider.h"

#include "core/providers/ref.h"
#include "core/storage/storage_providers.h"

namespace tallora {

const Provider<std::shared_ptr<FutureNotifier<bool>>> biometricEnabledProvider{
    QStringLiteral("biometricEnabledProvider"), [](Ref& ref) {
      return std::make_shared<FutureNotifier<bool>>(
          [preferences = ref.watch(preferencesServiceProvider)] { return preferences->isBiometricEnabled(); });
    }};

}  // namespace tallora
