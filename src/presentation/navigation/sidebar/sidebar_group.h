#pragma once

#include "presentation/navigation/app_navigation_config.h"
#include "presentation/navigation/sidebar/sidebar_tree_node.h"

#include <QWidget>

namespace tallora {

// The entries of one navigation group that the role may see, without a heading.
class SidebarGroup : public QWidget {
  Q_OBJECT

 public:
  SidebarGroup(const AppNavigationGroup& group, const QString& role, const QString& locationPath, bool sidebarExpanded,
               const SidebarTreeNode::ItemCallback& onItemSelected, QWidget* parent = nullptr);

  void setLocationPath(const QString& locationPath);
  void setSidebarExpanded(bool expanded);
  QList<SidebarTreeNode*> nodes() const { return nodes_; }

 private:
  QList<SidebarTreeNode*> nodes_;
};

}  // namespace tallora
