/*
 * Writes the second step's JSON body, and a text form whose fixed mask does not reveal the code's
 * length.
 */
#include "features/auth/data/models/verify_otp_request.h"

namespace tallora {

QJsonObject VerifyOtpRequest::toJson() const {
  return QJsonObject{{QStringLiteral("idUser"), idUser}, {QStringLiteral("otpCode"), otpCode}};
}

QString VerifyOtpRequest::toString() const {
  return QStringLiteral("VerifyOtpRequest(\n  idUser: ") + idUser + QStringLiteral(",\n  otpCode: ******,\n)\n");
}

}  // namespace tallora
