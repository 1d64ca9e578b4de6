#pragma once

#include <QString>

#include <optional>

namespace tallora {

// What the create form hands over, as typed: the notifier trims all but the
// password. A cashier also brings the cédula and the emission point.
struct NewAdminUser {
  QString email;
  QString password;
  QString firstName;
  QString lastName;
  QString role;
  std::optional<QString> identification;
  std::optional<QString> emissionPointId;
};

}  // namespace tallora
