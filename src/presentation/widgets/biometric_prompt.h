#pragma once

#include <QCoroTask>
#include <QString>

class QWidget;

namespace tallora {

class ProviderContainer;

// Asks the user to confirm a sensitive step with the device's local
// authentication. True when the step may go on: at once on a device without
// local authentication, and (unless `force`) when the user switched biometrics
// off; otherwise the answer of the confirmation dialog shown over `context`'s
// window. False when `context` is gone first. Failures of the platform's
// availability question pass on.
QCoro::Task<bool> promptBiometric(QWidget* context, ProviderContainer& ref, QString reason, bool force = false);

}  // namespace tallora
