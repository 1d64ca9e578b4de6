#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tallora {

// What `Session::copyWith` may replace; role, session id and device id stay.
struct SessionPatch {
  std::optional<QString> accessToken;
  std::optional<QString> refreshToken;
  std::optional<QString> userId;
  std::optional<QString> tenantId;
  std::optional<QString> fullName;
};

// A signed-in account: two tokens and six identifying texts, plus the
// company's name and RUC when the server sent them (the tenant id is an
// opaque id, not the RUC, so the account lists need both to tell companies
// apart).
struct Session {
  QString accessToken;
  QString refreshToken;
  QString userId;
  QString fullName;  // empty when the server sent none
  QString role;      // as the server sent it
  QString tenantId;
  QString sessionId;
  QString deviceId;
  QString companyName;  // empty when the server sent none
  QString ruc;          // empty when the server sent none
  // The address this account signed in with, so a session the server forgot
  // can sign in again with it filled in; empty when unknown.
  QString email;

  // Every key but "fullName", "companyName", "ruc" and "email" must hold text; fails with a FormatException that
  // names the key, never a value.
  static Session fromJson(const QJsonObject& json);
  QJsonObject toJson() const;

  Session copyWith(const SessionPatch& patch) const;

  // The role as one of the app's codes ("OWNER", "CASHIER", ...).
  QString normalizedRole() const;
  bool isOwner() const { return normalizedRole() == QLatin1String("OWNER"); }
  bool isCashier() const { return normalizedRole() == QLatin1String("CASHIER"); }

  // Multi-line description for diagnostics; the tokens are always hidden.
  QString toString() const;

  bool operator==(const Session&) const = default;
};

}  // namespace tallora
