#include "presentation/navigation/sidebar/sidebar_tree.h"

#include "presentation/navigation/sidebar/sidebar_group.h"
#include "presentation/navigation/sidebar/sidebar_node_tile.h"

#include <QResizeEvent>

#include <QVBoxLayout>

namespace tallora {
namespace {

void collect(SidebarTreeNode* node, QList<SidebarTreeNode*>& into) {
  into.append(node);
  for (SidebarTreeNode* child : node->childNodes()) collect(child, into);
}

}  // namespace

SidebarTree::SidebarTree(const QString& role, const QString& locationPath, bool sidebarExpanded,
                         SidebarTreeNode::ItemCallback onItemSelected, QWidget* parent)
    : QScrollArea(parent),
      role_(role),
      locationPath_(locationPath),
      sidebarExpanded_(sidebarExpanded),
      onItemSelected_(std::move(onItemSelected)) {
  setObjectName(QStringLiteral("SidebarTree"));
  setWidgetResizable(true);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rebuild();
}

void SidebarTree::rebuild() {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(6, 4, 6, 4);
  column->setSpacing(12);
  groups_.clear();
  for (const AppNavigationGroup& group : AppNavigationConfig::groups()) {
    auto* view = new SidebarGroup(group, role_, locationPath_, sidebarExpanded_, onItemSelected_, content);
    column->addWidget(view);
    groups_.append(view);
  }
  column->addStretch(1);
  setWidget(content);  // deletes the previous content
}

void SidebarTree::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  if (event->size().height() >= event->oldSize().height()) return;
  for (SidebarTreeNode* node : allNodes()) {
    SidebarNodeTile* tile = node->tile();
    if (tile && tile->isSelected() && tile->isVisibleTo(widget())) ensureWidgetVisible(tile, 0, 4);
  }
}

void SidebarTree::setRole(const QString& role) {
  if (role == role_) return;
  role_ = role;
  rebuild();
}

void SidebarTree::setLocationPath(const QString& locationPath) {
  locationPath_ = locationPath;
  for (SidebarGroup* group : groups_) group->setLocationPath(locationPath);
}

void SidebarTree::setSidebarExpanded(bool expanded) {
  sidebarExpanded_ = expanded;
  for (SidebarGroup* group : groups_) group->setSidebarExpanded(expanded);
}

QList<SidebarTreeNode*> SidebarTree::allNodes() const {
  QList<SidebarTreeNode*> nodes;
  for (SidebarGroup* group : groups_) {
    for (SidebarTreeNode* node : group->nodes()) collect(node, nodes);
  }
  return nodes;
}

SidebarTreeNode* SidebarTree::nodeById(const QString& id) const {
  for (SidebarTreeNode* node : allNodes()) {
    if (node->item().id == id) return node;
  }
  return nullptr;
}

}  // namespace tallora
