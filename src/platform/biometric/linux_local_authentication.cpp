/*
 * Answers both capability questions with false and makes every attempt to authenticate fail.
 */
#include "platform/biometric/linux_local_authentication.h"

namespace tallora {

QCoro::Task<bool> LinuxLocalAuthentication::canCheckBiometrics() {
  co_return false;
}

QCoro::Task<bool> LinuxLocalAuthentication::isDeviceSupported() {
  co_return false;
}

QCoro::Task<bool> LinuxLocalAuthentication::authenticate(QString) {
  throw LocalAuthenticationError(QStringLiteral("NotAvailable"),
                                 QStringLiteral("La autenticación local no está disponible en este equipo."));
  // Never reached, but it makes the function a coroutine, so the error is stored in the task and
  // surfaces when that is awaited, not at the call.
  co_return false;
}

std::shared_ptr<LocalAuthentication> createLocalAuthentication() {
  return std::make_shared<LinuxLocalAuthentication>();
}

}  // namespace tallora
