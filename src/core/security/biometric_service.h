#pragma once

#include "core/providers/provider.h"
#include "core/security/biometric_failure.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tallora {

class LocalAuthentication;

// Confirms the user's identity with the operating system's local
// authentication. Platform refusals never escape: they become a false
// availability or a BiometricFailure; any other failure passes on.
class BiometricService {
 public:
  virtual ~BiometricService() = default;

  virtual QCoro::Task<bool> isAvailable() = 0;
  virtual QCoro::Task<BiometricFailure> authenticate(QString reason) = 0;
};

class BiometricServiceImpl final : public BiometricService {
 public:
  explicit BiometricServiceImpl(std::shared_ptr<LocalAuthentication> platform);

  QCoro::Task<bool> isAvailable() override;
  QCoro::Task<BiometricFailure> authenticate(QString reason) override;

 private:
  std::shared_ptr<LocalAuthentication> platform_;
};

// One service over a new platform client, for the container's life.
extern const Provider<std::shared_ptr<BiometricService>> biometricServiceProvider;

}  // namespace tallora
