/*
 * Decides whether a step may proceed, showing the device's prompt only when a confirmation is
 * required; any outcome other than none counts as a refusal.
 */
#include "features/auth/application/identity_confirmation.h"

#include "core/security/biometric_confirmation.h"
#include "core/security/biometric_service.h"

namespace tallora {

QCoro::Task<bool> confirmIdentity(std::shared_ptr<PreferencesService> preferences,
                                  std::shared_ptr<BiometricService> biometrics, QString reason, bool force) {
  // biometrics is not moved here because authenticate() needs it after this wait.
  const bool required = co_await isBiometricConfirmationRequired(std::move(preferences), biometrics, force);
  if (!required) co_return true;
  const BiometricFailure outcome = co_await biometrics->authenticate(std::move(reason));
  co_return outcome == BiometricFailure::none;
}

}  // namespace tallora
