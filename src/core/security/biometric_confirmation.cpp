#include "core/security/biometric_confirmation.h"

#include "core/security/biometric_service.h"
#include "core/storage/preferences_service.h"

namespace tallora {

QCoro::Task<bool> isBiometricConfirmationRequired(std::shared_ptr<PreferencesService> preferences,
                                                  std::shared_ptr<BiometricService> biometrics, bool force) {
  // Each await is its own statement: gcc 12 leaks the frame of an await
  // inside a condition.
  const bool available = co_await biometrics->isAvailable();
  if (!available) co_return false;
  if (force) co_return true;
  const bool enabled = co_await preferences->isBiometricEnabled();
  co_return enabled;
}

}  // namespace tallora
