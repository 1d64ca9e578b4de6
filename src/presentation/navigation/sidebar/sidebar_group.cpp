/*
 * Builds one SidebarTreeNode for each entry the role may see and stacks them in a column. Later
 * changes of location or sidebar width are handed to these top-level nodes, which pass them down
 * to their own children.
 */
#include "presentation/navigation/sidebar/sidebar_group.h"

#include <QVBoxLayout>

namespace tallora {

SidebarGroup::SidebarGroup(const AppNavigationGroup& group, const QString& role, const QString& locationPath,
                           bool sidebarExpanded, const SidebarTreeNode::ItemCallback& onItemSelected, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("SidebarGroup"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  for (const AppNavigationItem& item : group.items) {
    if (!AppNavigationConfig::isVisible(item, role)) continue;
    // Top-level nodes start at depth 0 with no ancestor lines. None is marked last, not even the
    // bottom one.
    auto* node = new SidebarTreeNode(item, role, 0, locationPath, sidebarExpanded, onItemSelected, {}, false, this);
    column->addWidget(node);
    nodes_.append(node);
  }
}

void SidebarGroup::setLocationPath(const QString& locationPath) {
  for (SidebarTreeNode* node : nodes_) node->setLocationPath(locationPath);
}

void SidebarGroup::setSidebarExpanded(bool expanded) {
  for (SidebarTreeNode* node : nodes_) node->setSidebarExpanded(expanded);
}

}  // namespace tallora
