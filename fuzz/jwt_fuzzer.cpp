// Reads the claims of arbitrary tokens. Half of the inputs are taken as a
// payload and wrapped into a token, so the claim readers see real JSON.
#include "core/auth/jwt_utils.h"
#include "core/errors/app_errors.h"
#include "fuzz_input.h"

using tallora::FormatException;
using tallora::JwtUtils;
using tallora::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArray rest = tallora::fuzz::bytesOf(data + 1, size - 1).toByteArray();
  const QString token = data[0] % 2 == 0
                            ? QStringLiteral("eyJhbGciOiJub25lIn0.") +
                                  QString::fromLatin1(rest.toBase64(QByteArray::Base64UrlEncoding |
                                                                    QByteArray::OmitTrailingEquals)) +
                                  QStringLiteral(".firma")
                            : QString::fromUtf8(rest);
  try {
    JwtUtils::payload(token);
  } catch (const FormatException&) {
    return 0;  // every claim reader fails the same way then
  }
  for (const QString& name : {QStringLiteral("sub"), QStringLiteral("tenantId"), QStringLiteral("fullName")}) {
    const std::optional<QString> claim = JwtUtils::stringClaim(token, name);
    require(!claim || (!claim->isEmpty() && *claim == claim->trimmed()));
  }
  try {
    const QDateTime expiry = JwtUtils::expiration(token);
    require(expiry.isValid());
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000);
    require(JwtUtils::isExpired(token, now) == (JwtUtils::remainingTime(token, now).count() < 0));
  } catch (const FormatException&) {
  }
  return 0;
}
