#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tallora {

// One entry of the navigation tree: a page to open, or a parent of entries.
struct AppNavigationItem {
  QString id;  // unique in the whole tree
  QString label;
  char16_t icon = 0;
  char16_t selectedIcon = 0;
  std::optional<QString> route;  // none for an entry that only groups others
  QList<AppNavigationItem> children;
  std::optional<QString> badge;       // shown when not blank
  std::optional<QString> permission;  // only "users.manage" occurs

  bool hasBadge() const { return badge && !badge->trimmed().isEmpty(); }
};

struct AppNavigationGroup {
  QString id;
  QString label;  // not shown
  QList<AppNavigationItem> items;
};

// The constant navigation tree that the sidebar and the menu page read, and
// which of its entries a role sees.
class AppNavigationConfig {
 public:
  static const QList<AppNavigationGroup>& groups();

  // Depth first over the groups in order; none for an unknown id.
  static std::optional<AppNavigationItem> findById(const QString& id);

  // A top-level entry: "users.manage" is for owners only, everything else
  // follows the role rules.
  static bool isVisible(const AppNavigationItem& item, const QString& role);
  // The children the role may see, in order.
  static QList<AppNavigationItem> visibleChildren(const AppNavigationItem& item, const QString& role);
  // The visible leaves below an entry, depth first.
  static QList<AppNavigationItem> menuLeaves(const AppNavigationItem& item, const QString& role);
};

}  // namespace tallora
