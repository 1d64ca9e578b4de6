#pragma once

#include <QJsonObject>
#include <QString>

namespace tallora {

// Second sign-in step: the user identified by the first step and the mailed code.
struct VerifyOtpRequest {
  QString idUser;
  QString otpCode;

  QJsonObject toJson() const;
  // The code always reads as six asterisks.
  QString toString() const;

  bool operator==(const VerifyOtpRequest&) const = default;
};

}  // namespace tallora
