/*
 * Shows the navigation groups in a scroll area and keeps the lower edge from cutting an entry. The
 * constructor and a change of role go through rebuild(), which replaces the whole content;
 * location and width changes are passed to the existing groups, so their nodes keep their state.
 * Scrolling, resizing and a change of content height lead to endOnWholeEntry(), which adjusts the
 * bottom viewport margin.
 */
#include "presentation/navigation/sidebar/sidebar_tree.h"

#include "presentation/navigation/sidebar/sidebar_group.h"
#include "presentation/navigation/sidebar/sidebar_node_tile.h"

#include <QResizeEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tallora {
namespace {

// Puts a node before its children and includes those under a closed parent, so callers that care
// about what shows must test visibility.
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
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SidebarTree::endOnWholeEntry);
  rebuild();
}

void SidebarTree::rebuild() {
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(6, 4, 6, 4);
  column->setSpacing(12);
  // The old groups die with the old content in setWidget(), so their pointers are dropped first.
  // Node pointers taken from allNodes() earlier become invalid too.
  groups_.clear();
  for (const AppNavigationGroup& group : AppNavigationConfig::groups()) {
    auto* view = new SidebarGroup(group, role_, locationPath_, sidebarExpanded_, onItemSelected_, content);
    column->addWidget(view);
    groups_.append(view);
  }
  // Takes up the spare height when the content is shorter than the view, which keeps the groups
  // packed at the top.
  column->addStretch(1);
  setWidget(content);  // deletes the previous content (and watches the new one)
}

void SidebarTree::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  endOnWholeEntry();
  // The first resize has an old height of -1, so it does not count as getting shorter.
  if (event->size().height() < event->oldSize().height()) keepSelectedInView();
}

// A group opening or closing resizes the content; its entries are placed after.
bool SidebarTree::eventFilter(QObject* watched, QEvent* event) {
  if (watched == widget() && event->type() == QEvent::Resize) {
    // Queued because the filter sees the resize before the content does, when the tiles still have
    // their old positions.
    QMetaObject::invokeMethod(this, &SidebarTree::endOnWholeEntry, Qt::QueuedConnection);
  }
  // The base class must see the event too, as it updates the scroll bars from it.
  return QScrollArea::eventFilter(watched, event);
}

void SidebarTree::keepSelectedInView() {
  for (SidebarTreeNode* node : allNodes()) {
    SidebarNodeTile* tile = node->tile();
    // A selected tile inside a closed parent is skipped: it has no place on screen to scroll to,
    // and the parent is not opened for it.
    if (tile && tile->isSelected() && tile->isVisibleTo(widget())) ensureWidgetVisible(tile, 0, 4);
  }
}

// The entry the lower edge would cut is left out: the viewport ends above it,
// and what it leaves stays empty. Scrolled to the end, nothing is cut.
void SidebarTree::endOnWholeEntry() {
  if (!widget()) return;
  const int shownTop = verticalScrollBar()->value();
  // Measured from contentsRect(), not from the viewport, whose height already lacks the margin set
  // below. The result therefore does not depend on the previous cut.
  const int shownBottom = shownTop + contentsRect().height();
  int cut = 0;
  for (SidebarTreeNode* node : allNodes()) {
    SidebarNodeTile* tile = node->tile();
    if (!tile || !tile->isVisibleTo(widget())) continue;
    const int top = tile->mapTo(widget(), QPoint(0, 0)).y();
    // With the view showing 0 to 300, a 40 px tile at 284 would end at 324, so cut is 300 - 284 =
    // 16. A tile starting at exactly 300 is outside already and needs no cut.
    if (top >= shownTop && top < shownBottom && top + tile->height() > shownBottom) cut = shownBottom - top;
  }
  // Setting the margin resizes the viewport and leads back here; the comparison ends that loop.
  if (viewportMargins().bottom() != cut) setViewportMargins(0, 0, 0, cut);
}

void SidebarTree::setRole(const QString& role) {
  if (role == role_) return;
  role_ = role;
  rebuild();
}

void SidebarTree::setLocationPath(const QString& locationPath) {
  // Kept for a later rebuild(), which passes it to the new groups.
  locationPath_ = locationPath;
  for (SidebarGroup* group : groups_) group->setLocationPath(locationPath);
  // Runs after the groups have moved the selection, as it looks for selected tiles.
  keepSelectedInView();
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
