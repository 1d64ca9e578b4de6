#pragma once

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tallora {

class BiometricService;
class PreferencesService;

// Whether a guarded step may go on: at once on a device without local
// authentication, or (unless `force`) when the user switched biometrics off;
// otherwise only when the device's own prompt confirms the user.
QCoro::Task<bool> confirmIdentity(std::shared_ptr<PreferencesService> preferences,
                                  std::shared_ptr<BiometricService> biometrics, QString reason, bool force);

}  // namespace tallora
