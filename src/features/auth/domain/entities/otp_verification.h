#pragma once

#include <QString>

namespace tallora {

// What the second sign-in step sends: the user the first step identified and
// the code mailed to them.
struct OtpVerification {
  QString userId;
  QString code;

  bool operator==(const OtpVerification&) const = default;
};

}  // namespace tallora
