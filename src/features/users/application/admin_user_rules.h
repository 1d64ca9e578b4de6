#pragma once

#include "features/users/domain/entities/admin_user.h"

#include <QList>
#include <QString>

namespace tallora {

// What the administration screens decide about a user, kept apart from the
// widgets that show it.
class AdminUserRules {
 public:
  struct Action {
    QString code;  // "ASSIGN_EMISSION_POINT", "REMOVE_EMISSION_POINT", "RESET_PASSWORD" or a status code
    QString label;
  };

  // The row menu's entries for `user`, as an owner sees them; none for an
  // owner's row or for a viewer who is not an owner.
  static QList<Action> actions(const AdminUser& user, const QString& currentRole);

  // Users whose name, e-mail, role code, status code, establishment code or
  // emission point code contains the trimmed query, ignoring case.
  static QList<AdminUser> filter(const QList<AdminUser>& users, const QString& query);

  // "05/03/2024  08:07" in local time, or "Sin acceso".
  static QString lastAccess(const AdminUser& user);

  // What a user's badges tell apart; the widgets give each its colour.
  enum class RoleKind { owner, accountant, cashier, other };
  enum class StatusKind { active, pendingVerification, inactive };

  // Badge label and kind of a role code (compared in capitals).
  static QString roleLabel(const QString& role);
  static RoleKind roleKind(const QString& role);
  // Anything but "ACTIVE" and "PENDING_VERIFICATION" reads as inactive.
  static StatusKind statusKind(const QString& status);
};

}  // namespace tallora
