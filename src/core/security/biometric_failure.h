#pragma once

#include <QString>

namespace tallora {

// Outcome of one local authentication; `none` means the user passed.
enum class BiometricFailure { none, notEnrolled, lockedOut, unavailable, failed };

// "BiometricFailure." followed by the value's name.
QString toString(BiometricFailure failure);

// The failure a platform error code stands for; unknown codes are `failed`.
BiometricFailure biometricFailureForCode(const QString& code);

}  // namespace tallora
