#pragma once

#include <QList>
#include <QString>

namespace tallora {

struct AppBottomNavigationItem {
  QString label;
  char16_t icon;
  char16_t selectedIcon;
  QString route;
};

struct AppBottomTab {
  AppBottomNavigationItem item;
  int branchIndex;
};

// The narrow layout's bottom tabs: which a role sees and which routes carry the bar.
class AppBottomNavigationConfig {
 public:
  // "Inicio", "Analíticas" (owners and accountants only), "Notificaciones", "Menú".
  static QList<AppBottomTab> tabsForRole(const QString& role);
  // Exactly "/dashboard", "/analytics", "/notifications" and "/menu".
  static bool isBottomNavigationRoute(const QString& path);
};

}  // namespace tallora
