#pragma once

#include "presentation/navigation/app_navigation_config.h"

#include <QList>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace tallora {

class SidebarNodeTile;

// An entry of the sidebar tree with its visible children. In the expanded
// sidebar a tap on a parent opens or closes it in place; in the collapsed one
// (or on a right click) its leaves open in a menu beside it. A leaf calls the
// item callback.
class SidebarTreeNode : public QWidget {
  Q_OBJECT

 public:
  using ItemCallback = std::function<void(const AppNavigationItem&)>;

  SidebarTreeNode(AppNavigationItem item, QString role, int depth, const QString& locationPath, bool sidebarExpanded,
                  ItemCallback onItemSelected, QList<bool> ancestorLines = {}, bool isLast = false,
                  QWidget* parent = nullptr);
  ~SidebarTreeNode() override;

  void setLocationPath(const QString& locationPath);
  void setSidebarExpanded(bool expanded);

  const AppNavigationItem& item() const { return item_; }
  SidebarNodeTile* tile() const { return tile_; }
  bool isNodeExpanded() const { return nodeExpanded_; }
  QList<SidebarTreeNode*> childNodes() const { return children_; }
  // The open children menu, or null.
  QMenu* childrenMenu() const { return menu_; }

 private:
  void handleTap();
  void openChildrenMenuAt(const QPoint& globalPosition);
  void dismissMenu();
  void updateChildrenVisibility();

  AppNavigationItem item_;
  QString role_;
  QString locationPath_;
  bool sidebarExpanded_;
  ItemCallback onItemSelected_;
  QList<AppNavigationItem> visibleChildren_;
  bool nodeExpanded_ = false;
  SidebarNodeTile* tile_;
  QWidget* childrenBox_ = nullptr;
  QList<SidebarTreeNode*> children_;
  QPointer<QMenu> menu_;
};

}  // namespace tallora
