#pragma once

#include "presentation/navigation/sidebar/sidebar_tree_node.h"

#include <QScrollArea>

namespace tallora {

class SidebarGroup;

// The navigation groups one below the other, scrolling when they do not fit.
// Made shorter (the emission card appearing under it, a lower window), it
// keeps the selected entry in view, as it does for an entry that becomes the
// chosen one. Its lower edge never cuts an entry: the one it would cut is
// left out until scrolled to, so no entry seems to run under the card below.
class SidebarTree : public QScrollArea {
  Q_OBJECT

 public:
  SidebarTree(const QString& role, const QString& locationPath, bool sidebarExpanded,
              SidebarTreeNode::ItemCallback onItemSelected, QWidget* parent = nullptr);

  // A new role builds the tree anew (its entries differ); open parents close.
  void setRole(const QString& role);
  void setLocationPath(const QString& locationPath);
  void setSidebarExpanded(bool expanded);

  // Every node of the tree, depth first.
  QList<SidebarTreeNode*> allNodes() const;
  SidebarTreeNode* nodeById(const QString& id) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void keepSelectedInView();
  void endOnWholeEntry();

  QString role_;
  QString locationPath_;
  bool sidebarExpanded_;
  SidebarTreeNode::ItemCallback onItemSelected_;
  QList<SidebarGroup*> groups_;
};

}  // namespace tallora
