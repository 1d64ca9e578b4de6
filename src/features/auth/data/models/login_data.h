#pragma once

#include <QJsonObject>
#include <QString>

namespace tallora {

// The "data" of the first step's reply: the user the e-mail and password name.
struct LoginData {
  QString userId;
  QString fullName;

  // Both keys must hold texts; anything else is a FormatException.
  static LoginData fromJson(const QJsonObject& json);
  QJsonObject toJson() const;
  QString toString() const;

  bool operator==(const LoginData&) const = default;
};

}  // namespace tallora
