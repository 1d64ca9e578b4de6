#pragma once

#include "platform/biometric/local_authentication.h"

namespace tallora {

// The Linux desktop offers no local authentication the app can ask for: it
// reports that it cannot check anything and refuses with "NotAvailable".
class LinuxLocalAuthentication final : public LocalAuthentication {
 public:
  QCoro::Task<bool> canCheckBiometrics() override;
  QCoro::Task<bool> isDeviceSupported() override;
  QCoro::Task<bool> authenticate(QString reason) override;
};

}  // namespace tallora
