#pragma once

#include <QHashFunctions>
#include <QJsonObject>
#include <QString>

namespace tallora {

// The "data" of the second step's reply: the verified session. It is never
// stored as such; the session notifier stores the Session built from it.
struct SessionData {
  QString fullName;
  QString role;
  QString userId;
  QString tenantId;
  QString accessToken;
  QString refreshToken;
  QString sessionId;
  QString deviceId;
  QString companyName;  // the company's name, empty when not sent
  QString ruc;          // the company's RUC, empty when not sent

  // The eight session keys must hold texts, and "companyName" and "ruc" texts
  // when present; anything else is a FormatException.
  static SessionData fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  // Both tokens are hidden.
  QString toString() const;

  bool operator==(const SessionData&) const = default;
};

inline size_t qHash(const SessionData& data, size_t hashSalt = 0) {
  return qHashMulti(hashSalt, data.fullName, data.role, data.userId, data.tenantId, data.accessToken, data.refreshToken,
                    data.sessionId, data.deviceId, data.companyName, data.ruc);
}

}  // namespace tallora
