#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tallora {

struct RefreshTokenRequest {
  QString refreshToken;

  QJsonObject toJson() const { return QJsonObject{{QStringLiteral("refreshToken"), refreshToken}}; }
};

// A renewed pair of tokens. Its text form never shows them.
struct RefreshTokenResponse {
  QString accessToken;
  QString refreshToken;

  // Both keys are required strings of an object.
  static RefreshTokenResponse fromJson(const QJsonValue& json);
  bool operator==(const RefreshTokenResponse&) const = default;
  QString toString() const;
};

}  // namespace tallora
