#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <optional>

namespace tallora {

// Reads the claims of an access token (a JWT) without verifying its signature.
// Every failure is a FormatException with a Spanish message that never
// repeats the token.
class JwtUtils {
 public:
  JwtUtils() = delete;

  static QJsonObject payload(const QString& token);

  // The claim's text form, trimmed; none when absent, null or blank.
  static std::optional<QString> stringClaim(const QString& token, const QString& name);
  static std::optional<QString> userId(const QString& token) { return stringClaim(token, QStringLiteral("sub")); }
  static std::optional<QString> tenantId(const QString& token) {
    return stringClaim(token, QStringLiteral("tenantId"));
  }

  // The "exp" claim as a local date-time.
  static QDateTime expiration(const QString& token);
  static bool isExpired(const QString& token, const QDateTime& now = QDateTime::currentDateTime()) {
    return now > expiration(token);
  }
  // Negative once expired.
  static std::chrono::milliseconds remainingTime(const QString& token,
                                                 const QDateTime& now = QDateTime::currentDateTime()) {
    return std::chrono::milliseconds(now.msecsTo(expiration(token)));
  }
};

}  // namespace tallora
