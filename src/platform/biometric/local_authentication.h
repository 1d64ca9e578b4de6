#pragma once

#include "platform/errors/platform_error.h"

#include <QCoroTask>
#include <QString>

#include <memory>

namespace tallora {

// A refusal of the operating system's local authentication, with its error
// code ("NotAvailable", "NotEnrolled", "LockedOut", ...).
class LocalAuthenticationError : public PlatformError {
 public:
  LocalAuthenticationError(QString code, const QString& message) : PlatformError(message), code_(std::move(code)) {}

  const QString& code() const { return code_; }
  QString toString() const override { return QStringLiteral("LocalAuthenticationError(") + code_ + QStringLiteral("): ") + message(); }

 private:
  QString code_;
};

// The operating system's local authentication (fingerprint, face or device
// credential). Refusals by the platform are LocalAuthenticationError.
class LocalAuthentication {
 public:
  virtual ~LocalAuthentication() = default;

  virtual QCoro::Task<bool> canCheckBiometrics() = 0;
  virtual QCoro::Task<bool> isDeviceSupported() = 0;
  // Shows the platform's own prompt with `reason`; true when the user passed.
  virtual QCoro::Task<bool> authenticate(QString reason) = 0;
};

// A new client for the platform this build runs on.
std::shared_ptr<LocalAuthentication> createLocalAuthentication();

}  // namespace tallora
