/*
 * Decides what the administration screens may offer and show for a user, working on plain values
 * with no state or requests. An action list depends on two roles, the viewer's and the row's, and
 * then on the row's assignment and status. The label and kind functions turn codes into badge text
 * and categories, each with a fallback for codes they don't know.
 */
#include "features/users/application/admin_user_rules.h"

namespace tallora {

// The order of the appends is the order of the returned entries. For an owner viewing a BLOCKED
// cashier who has an assignment, the result is "Cambiar punto de emisión", "Retirar asignación",
// "Restablecer contraseña", "Reactivar".
QList<AdminUserRules::Action> AdminUserRules::actions(const AdminUser& user, const QString& currentRole) {
  if (currentRole != QLatin1String("OWNER") || user.role == QLatin1String("OWNER")) return {};
  QList<Action> entries;
  if (user.role == QLatin1String("CASHIER") || user.role == QLatin1String("EMPLOYEE")) {
    entries.append({QStringLiteral("ASSIGN_EMISSION_POINT"), user.assignment ? QStringLiteral("Cambiar punto de emisión")
                                                                              : QStringLiteral("Asignar punto de emisión")});
  }
  // Depends on the assignment alone, so a role that cannot be given a point can still have an
  // existing one removed.
  if (user.assignment) entries.append({QStringLiteral("REMOVE_EMISSION_POINT"), QStringLiteral("Retirar asignación")});
  entries.append({QStringLiteral("RESET_PASSWORD"), QStringLiteral("Restablecer contraseña")});
  if (user.status == QLatin1String("ACTIVE")) {
    entries.append({QStringLiteral("BLOCKED"), QStringLiteral("Bloquear")});
    entries.append({QStringLiteral("DISABLED"), QStringLiteral("Deshabilitar")});
  } else {
    // Reached for every status other than ACTIVE, PENDING_VERIFICATION included.
    entries.append({QStringLiteral("ACTIVE"), QStringLiteral("Reactivar")});
  }
  return entries;
}

QList<AdminUser> AdminUserRules::filter(const QList<AdminUser>& users, const QString& query) {
  const QString q = query.trimmed().toLower();
  if (q.isEmpty()) return users;
  QList<AdminUser> shown;
  for (const AdminUser& user : users) {
    // Without an assignment both codes are empty strings, which cannot contain the non-empty
    // query.
    const QString establishment = user.assignment ? user.assignment->establishmentCode : QString();
    const QString point = user.assignment ? user.assignment->emissionPointCode : QString();
    for (const QString& text : {user.fullName(), user.email, user.role, user.status, establishment, point}) {
      if (text.toLower().contains(q)) {
        shown.append(user);
        // One match is enough; going on would append the same user once per matching field.
        break;
      }
    }
  }
  return shown;
}

QString AdminUserRules::lastAccess(const AdminUser& user) {
  if (!user.lastLogin) return QStringLiteral("Sin acceso");
  return user.lastLogin->toLocalTime().toString(QStringLiteral("dd/MM/yyyy  HH:mm"));
}

QString AdminUserRules::roleLabel(const QString& role) {
  const QString code = role.toUpper();
  if (code == QLatin1String("OWNER")) return QStringLiteral("Propietario");
  if (code == QLatin1String("ACCOUNTANT")) return QStringLiteral("Contador");
  if (code == QLatin1String("CASHIER")) return QStringLiteral("Cajero");
  if (code == QLatin1String("EMPLOYEE")) return QStringLiteral("Empleado");
  // An unknown role is shown as its code in capitals rather than left blank.
  return code;
}

AdminUserRules::RoleKind AdminUserRules::roleKind(const QString& role) {
  const QString code = role.toUpper();
  if (code == QLatin1String("OWNER")) return RoleKind::owner;
  if (code == QLatin1String("ACCOUNTANT")) return RoleKind::accountant;
  if (code == QLatin1String("CASHIER")) return RoleKind::cashier;
  // EMPLOYEE lands here with the unknown roles, although roleLabel has a text for it.
  return RoleKind::other;
}

AdminUserRules::StatusKind AdminUserRules::statusKind(const QString& status) {
  if (status == QLatin1String("ACTIVE")) return StatusKind::active;
  if (status == QLatin1String("PENDING_VERIFICATION")) return StatusKind::pendingVerification;
  return StatusKind::inactive;
}

}  // namespace tallora
