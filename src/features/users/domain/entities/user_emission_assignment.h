#pragma once

#include <QJsonObject>
#include <QString>

namespace tallora {

// The emission point a user works at, as "/emission-points/assignments"
// reports it. Tied to its user by e-mail. Every field is the text form of the
// server's value, "" when missing or null.
struct UserEmissionAssignment {
  QString email;
  QString identification;
  QString emissionPointId;
  QString emissionPointCode;
  QString establishmentId;
  QString establishmentCode;

  static UserEmissionAssignment fromJson(const QJsonObject& json);

  bool operator==(const UserEmissionAssignment&) const = default;
};

}  // namespace tallora
