#pragma once

#include <QCoroTask>

#include <memory>

namespace tallora {

class BiometricService;
class PreferencesService;

// Whether a guarded step must show the biometric confirmation: never on a
// device without local authentication; otherwise only when the user switched
// biometrics on, unless `force` asks for it anyway. Failures pass on.
QCoro::Task<bool> isBiometricConfirmationRequired(std::shared_ptr<PreferencesService> preferences,
                                                  std::shared_ptr<BiometricService> biometrics, bool force);

}  // namespace tallora
