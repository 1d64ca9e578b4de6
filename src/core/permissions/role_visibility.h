#pragma once

#include <QString>

namespace tallora {

// The server sends the role as free text (an English code, maybe prefixed with
// "ROLE_", or a Spanish name). These rules turn it into the app's codes
// (OWNER, ADMIN, ACCOUNTANT, CASHIER, EMPLOYEE) and answer what a role may see.
class RoleVisibility {
 public:
  static QString normalize(const QString& role);
  static bool isCashier(const QString& role);
  static bool canSeeAnalytics(const QString& role);
  static bool canAccessRoute(const QString& path, const QString& role);
  static bool canSeeNavigationItem(const QString& itemId, const QString& role);
};

}  // namespace tallora
