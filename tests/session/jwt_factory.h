#pragma once

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

namespace tallora::testing {

inline QString base64Url(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// An unsigned token whose payload is exactly `payload`.
inline QString jwtWithPayloadBytes(const QByteArray& payload) {
  return base64Url(R"({"alg":"HS256","typ":"JWT"})") + u'.' + base64Url(payload) + QStringLiteral(".c2ln");
}

inline QString jwt(const QJsonObject& claims) {
  return jwtWithPayloadBytes(QJsonDocument(claims).toJson(QJsonDocument::Compact));
}

// A token for `userId` in `tenantId` that expires at `expiry`.
inline QString accessToken(const QString& userId, const QString& tenantId, const QDateTime& expiry,
                           QJsonObject extra = {}) {
  extra.insert(QStringLiteral("sub"), userId);
  extra.insert(QStringLiteral("tenantId"), tenantId);
  extra.insert(QStringLiteral("exp"), expiry.toSecsSinceEpoch());
  return jwt(extra);
}

}  // namespace tallora::testing
