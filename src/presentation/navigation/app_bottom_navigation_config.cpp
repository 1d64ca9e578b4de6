/*
 * Builds the bottom tab list for a role and tells whether a path is one of the four tab routes.
 * The list comes from a fixed table on each call, and the role, normalized first, only decides
 * whether the analytics tab stays. Each tab's branch index follows from its route, not from its
 * place in the list.
 */
#include "presentation/navigation/app_bottom_navigation_config.h"

#include "core/permissions/role_visibility.h"
#include "presentation/theme/material_icons.h"

namespace tallora {
namespace {

// "/menu" has no case of its own: it gets 3 as the fallback, as would a new route added to the
// table without a case here.
int branchOf(const QString& route) {
  if (route == QLatin1String("/dashboard")) return 0;
  if (route == QLatin1String("/analytics")) return 1;
  if (route == QLatin1String("/notifications")) return 2;
  return 3;
}

constexpr char16_t kMenu = 0xe5d2;

}  // namespace

QList<AppBottomTab> AppBottomNavigationConfig::tabsForRole(const QString& role) {
  const QList<AppBottomNavigationItem> items{
      {QStringLiteral("Inicio"), MaterialIcons::home, MaterialIcons::home, QStringLiteral("/dashboard")},
      {QStringLiteral("Analíticas"), MaterialIcons::insights, MaterialIcons::insights, QStringLiteral("/analytics")},
      {QStringLiteral("Notificaciones"), MaterialIcons::notifications, MaterialIcons::notifications,
       QStringLiteral("/notifications")},
      {QStringLiteral("Menú"), kMenu, kMenu, QStringLiteral("/menu")},
  };
  const QString normalized = RoleVisibility::normalize(role);
  const bool analytics = normalized == QLatin1String("OWNER") || normalized == QLatin1String("ACCOUNTANT");
  QList<AppBottomTab> tabs;
  for (const AppBottomNavigationItem& item : items) {
    if (item.route == QLatin1String("/analytics") && !analytics) continue;
    // Without analytics the indexes run 0, 2, 3, so notifications sits at position 1 but still
    // opens branch 2.
    tabs.append({item, branchOf(item.route)});
  }
  return tabs;
}

bool AppBottomNavigationConfig::isBottomNavigationRoute(const QString& path) {
  return path == QLatin1String("/dashboard") || path == QLatin1String("/analytics") ||
         path == QLatin1String("/notifications") || path == QLatin1String("/menu");
}

}  // namespace tallora
