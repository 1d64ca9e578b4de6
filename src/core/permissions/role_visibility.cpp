/*
 * Maps free-text role names to codes and answers from them which routes and navigation entries a
 * role may see. The checks normalise the role themselves, so callers can pass the raw text.
 * Analytics names the roles it admits while the other rules name what cashiers are refused, so an
 * unknown role is kept out of analytics but sees the rest.
 */
#include "core/permissions/role_visibility.h"

#include <QStringList>

namespace tallora {
namespace {

// Only the analytics and the taxes are kept from some roles; every other
// route and entry (the reports among them) is open to every role.
const QString kAnalyticsRoute = QStringLiteral("/analytics");
const QString kAnalyticsItem = QStringLiteral("analytics");
const QStringList kRoutesBarredToCashiers{QStringLiteral("/taxes")};
const QStringList kItemsHiddenFromCashiers{QStringLiteral("analytics"), QStringLiteral("taxes")};

bool isAtOrBelow(const QString& path, const QString& prefix) {
  // The added slash keeps siblings apart: "/taxes/2024" is below "/taxes", "/taxes-old" is not.
  return path == prefix || path.startsWith(prefix + QLatin1Char('/'));
}

}  // namespace

QString RoleVisibility::normalize(const QString& role) {
  // Example: " role_cajero " becomes "ROLE_CAJERO", then "CAJERO", and is returned as "CASHIER".
  QString code = role.trimmed().toUpper();
  const qsizetype prefixAt = code.indexOf(QStringLiteral("ROLE_"));
  if (prefixAt >= 0) code.remove(prefixAt, 5);
  if (code == QStringLiteral("ADMINISTRADOR")) return QStringLiteral("ADMIN");
  if (code == QStringLiteral("PROPIETARIO")) return QStringLiteral("OWNER");
  if (code == QStringLiteral("CAJERO")) return QStringLiteral("CASHIER");
  if (code == QStringLiteral("CONTADOR")) return QStringLiteral("ACCOUNTANT");
  return code;
}

bool RoleVisibility::isCashier(const QString& role) {
  return normalize(role) == QStringLiteral("CASHIER");
}

bool RoleVisibility::canSeeAnalytics(const QString& role) {
  const QString code = normalize(role);
  return code == QStringLiteral("OWNER") || code == QStringLiteral("ACCOUNTANT");
}

bool RoleVisibility::canAccessRoute(const QString& path, const QString& role) {
  // Analytics is settled first and for every role, so "ADMIN" is refused here although the cashier
  // rules below would let it pass.
  if (isAtOrBelow(path, kAnalyticsRoute)) return canSeeAnalytics(role);
  if (!isCashier(role)) return true;
  for (const QString& prefix : kRoutesBarredToCashiers) {
    if (isAtOrBelow(path, prefix)) return false;
  }
  return true;
}

bool RoleVisibility::canSeeNavigationItem(const QString& itemId, const QString& role) {
  if (itemId == kAnalyticsItem) return canSeeAnalytics(role);
  if (isCashier(role)) return !kItemsHiddenFromCashiers.contains(itemId);
  return true;
}

}  // namespace tallora
