/*
 * Ties one navigation entry to its tile, its nested child nodes and its popup menu. The
 * constructor builds the visible subtree recursively, and location and sidebar changes travel down
 * the same way. A tap arrives from the tile: a leaf calls the item callback, while a parent
 * toggles its children box or, in the collapsed sidebar, opens a menu whose actions call that
 * callback. menu_ is a guarded pointer, because the menu deletes itself on closing.
 */
#include "presentation/navigation/sidebar/sidebar_tree_node.h"

#include "presentation/navigation/sidebar/sidebar_node_tile.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/app_menu.h"

#include <QVBoxLayout>

namespace tallora {

// visibleChildren_ is computed from item_ and role_, not from the moved-from parameters, so those
// two members must stay declared before it.
SidebarTreeNode::SidebarTreeNode(AppNavigationItem item, QString role, int depth, const QString& locationPath,
                                 bool sidebarExpanded, ItemCallback onItemSelected, QList<bool> ancestorLines,
                                 bool isLast, QWidget* parent)
    : QWidget(parent),
      item_(std::move(item)),
      role_(std::move(role)),
      locationPath_(locationPath),
      sidebarExpanded_(sidebarExpanded),
      onItemSelected_(std::move(onItemSelected)),
      visibleChildren_(AppNavigationConfig::visibleChildren(item_, role_)) {
  setObjectName(QStringLiteral("SidebarTreeNode"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  tile_ = new SidebarNodeTile(item_, depth, ancestorLines, isLast, this);
  tile_->setHasChildren(!visibleChildren_.isEmpty());
  tile_->setSidebarExpanded(sidebarExpanded_);
  tile_->setSelected(item_.route == locationPath_);
  column->addWidget(tile_);
  connect(tile_, &SidebarNodeTile::tapped, this, &SidebarTreeNode::handleTap);
  // The menu opens for a parent in the expanded sidebar too; on a leaf the right click does
  // nothing.
  connect(tile_, &SidebarNodeTile::secondaryTapped, this, [this](const QPoint& position) {
    if (!visibleChildren_.isEmpty()) openChildrenMenuAt(position);
  });

  // A leaf leaves childrenBox_ null and children_ empty, which the other methods rely on.
  if (visibleChildren_.isEmpty()) return;
  childrenBox_ = new QWidget(this);
  auto* childColumn = new QVBoxLayout(childrenBox_);
  childColumn->setContentsMargins(0, 0, 0, 0);
  childColumn->setSpacing(0);
  QList<bool> childLines = ancestorLines;
  // Adds one flag per level, so a node at depth 2 receives two. Children of a top-level node get
  // {true}, as the group marks none as last; children of that node's last child get {true, false}.
  childLines.append(!isLast);
  for (qsizetype i = 0; i < visibleChildren_.size(); ++i) {
    auto* child = new SidebarTreeNode(visibleChildren_[i], role_, depth + 1, locationPath_, sidebarExpanded_,
                                      onItemSelected_, childLines, i == visibleChildren_.size() - 1, childrenBox_);
    childColumn->addWidget(child);
    children_.append(child);
  }
  column->addWidget(childrenBox_);
  // nodeExpanded_ is still false, so the box starts hidden even in the expanded sidebar.
  updateChildrenVisibility();
}

SidebarTreeNode::~SidebarTreeNode() { dismissMenu(); }

void SidebarTreeNode::setLocationPath(const QString& locationPath) {
  locationPath_ = locationPath;
  // Only the entry whose own route is the location is selected, never its parent.
  tile_->setSelected(item_.route == locationPath_);
  for (SidebarTreeNode* child : children_) child->setLocationPath(locationPath);
}

void SidebarTreeNode::setSidebarExpanded(bool expanded) {
  sidebarExpanded_ = expanded;
  tile_->setSidebarExpanded(expanded);
  for (SidebarTreeNode* child : children_) child->setSidebarExpanded(expanded);
  updateChildrenVisibility();
}

// The node's own open or closed state survives the collapsed sidebar.
void SidebarTreeNode::updateChildrenVisibility() {
  // Hides the box without touching the children, so a nested parent that was open is still open
  // when this one opens again.
  if (childrenBox_) childrenBox_->setVisible(nodeExpanded_ && sidebarExpanded_);
}

void SidebarTreeNode::handleTap() {
  if (visibleChildren_.isEmpty()) {
    // An empty std::function would throw when called, so the callback is tested first.
    if (onItemSelected_) onItemSelected_(item_);
    return;
  }
  if (sidebarExpanded_) {
    nodeExpanded_ = !nodeExpanded_;
    tile_->setNodeExpanded(nodeExpanded_);
    updateChildrenVisibility();
    return;
  }
  // 4 px right of the tile at half its height: for a tile 50 x 40 that is (54, 20), then turned
  // into screen coordinates.
  openChildrenMenuAt(tile_->mapToGlobal(QPoint(tile_->width() + 4, tile_->height() / 2)));
}

void SidebarTreeNode::openChildrenMenuAt(const QPoint& globalPosition) {
  // One menu at a time; the pointer is null again once the closed menu has been deleted.
  if (menu_) return;
  const AppThemeData& theme = AppTheme::themeOf(this);
  auto* menu = new AppMenu(this);
  menu->setObjectName(QStringLiteral("SidebarChildrenMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The menu's size includes its shadow on both sides. With a margin of 10, widths of 240 to 300
  // leave 220 to 280 for the surface.
  menu->setMinimumWidth(220 + 2 * menu->shadowMargin());
  menu->setMaximumSize(280 + 2 * menu->shadowMargin(), 420 + 2 * menu->shadowMargin());
  for (const AppNavigationItem& leaf : AppNavigationConfig::menuLeaves(item_, role_)) {
    const bool selected = leaf.route == locationPath_;
    const QColor colour = selected ? AppTheme::accent() : roleColor(ColorRole::onSurface, theme);
    QAction* action = menu->addAction(MaterialIcons::icon(selected ? leaf.selectedIcon : leaf.icon, colour), leaf.label);
    // Just the current entry is checkable, so the other actions carry no check state.
    action->setCheckable(selected);
    action->setChecked(selected);
    if (selected) {
      QFont strong = action->font();
      strong.setWeight(QFont::DemiBold);
      action->setFont(strong);
    }
    // Close first, then navigate: the menu must not outlive the page it came from.
    connect(action, &QAction::triggered, this, [this, leaf] {
      dismissMenu();
      // leaf was captured by copy, since the loop's reference is long gone when the action fires.
      if (onItemSelected_) onItemSelected_(leaf);
    });
  }
  menu_ = menu;
  // The surface, not its shadow, starts at the given point.
  menu->popup(globalPosition - QPoint(menu->shadowMargin(), menu->shadowMargin()));
}

void SidebarTreeNode::dismissMenu() {
  // Closing also deletes the menu, through WA_DeleteOnClose, but that deletion is deferred.
  // Clearing menu_ at once lets the next request open a new one.
  if (menu_) menu_->close();
  menu_ = nullptr;
}

}  // namespace tallora
