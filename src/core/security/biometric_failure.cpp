/*
 * Maps platform error codes to failures and failures to text, with `failed` as the fallback both
 * ways.
 */
#include "core/security/biometric_failure.h"

namespace tallora {

QString toString(BiometricFailure failure) {
  switch (failure) {
    case BiometricFailure::none: return QStringLiteral("BiometricFailure.none");
    case BiometricFailure::notEnrolled: return QStringLiteral("BiometricFailure.notEnrolled");
    case BiometricFailure::lockedOut: return QStringLiteral("BiometricFailure.lockedOut");
    case BiometricFailure::unavailable: return QStringLiteral("BiometricFailure.unavailable");
    // Leaves the switch so that the final return also serves a value outside the enum.
    case BiometricFailure::failed: break;
  }
  return QStringLiteral("BiometricFailure.failed");
}

// Codes match exactly, including case. No code gives `none`, so an error code can't be taken for a
// passed authentication.
BiometricFailure biometricFailureForCode(const QString& code) {
  if (code == QStringLiteral("PasscodeNotSet") || code == QStringLiteral("NotEnrolled")) {
    return BiometricFailure::notEnrolled;
  }
  if (code == QStringLiteral("LockedOut") || code == QStringLiteral("PermanentlyLockedOut")) {
    return BiometricFailure::lockedOut;
  }
  if (code == QStringLiteral("NotAvailable") || code == QStringLiteral("OtherOperatingSystem")) {
    return BiometricFailure::unavailable;
  }
  return BiometricFailure::failed;
}

}  // namespace tallora
