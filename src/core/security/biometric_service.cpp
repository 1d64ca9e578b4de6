#include "core/security/biometric_service.h"

#include "platform/biometric/local_authentication.h"

namespace tallora {
namespace {

// Named coroutines taking their inputs by value: nothing here depends on the
// service object staying alive while the platform answers.
QCoro::Task<bool> askAvailability(std::shared_ptr<LocalAuthentication> platform) {
  try {
    // Both questions are asked, in this order, even when the first says yes.
    const bool canCheck = co_await platform->canCheckBiometrics();
    const bool supported = co_await platform->isDeviceSupported();
    co_return canCheck || supported;
  } catch (const LocalAuthenticationError&) {
    co_return false;
  }
}

QCoro::Task<BiometricFailure> askAuthentication(std::shared_ptr<LocalAuthentication> platform, QString reason) {
  try {
    const bool passed = co_await platform->authenticate(reason);
    co_return passed ? BiometricFailure::none : BiometricFailure::failed;
  } catch (const LocalAuthenticationError& error) {
    co_return biometricFailureForCode(error.code());
  }
}

}  // namespace

BiometricServiceImpl::BiometricServiceImpl(std::shared_ptr<LocalAuthentication> platform)
    : platform_(std::move(platform)) {}

QCoro::Task<bool> BiometricServiceImpl::isAvailable() {
  return askAvailability(platform_);
}

QCoro::Task<BiometricFailure> BiometricServiceImpl::authenticate(QString reason) {
  return askAuthentication(platform_, std::move(reason));
}

const Provider<std::shared_ptr<BiometricService>> biometricServiceProvider(
    QStringLiteral("biometricServiceProvider"),
    [](Ref&) -> std::shared_ptr<BiometricService> {
      return std::make_shared<BiometricServiceImpl>(createLocalAuthentication());
    });

}  // namespace tallora
