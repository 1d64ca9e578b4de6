#pragma once

#include "presentation/navigation/sidebar/sidebar_tree_node.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace tallora {

class SidebarFooter;
class SidebarHeader;
class SidebarTree;

// The desktop layout's left edge: header, the navigation tree, the
// remaining-documents badge (not on the dashboard), the settings entry and the
// account switcher. 280 px wide expanded, 50 px collapsed; the width animates.
class AppSidebar : public QWidget {
  Q_OBJECT

 public:
  static constexpr int expandedWidth = 280;
  static constexpr int collapsedWidth = 50;
  static inline const QString kTitle = QStringLiteral("Tallora");

  AppSidebar(bool expanded, const QString& locationPath, const QString& role, QWidget* accountSwitcher,
             SidebarTreeNode::ItemCallback onItemSelected, std::function<void()> onOpenSettings,
             QWidget* parent = nullptr);

  void setExpanded(bool expanded);
  void setLocationPath(const QString& locationPath);
  void setRole(const QString& role);

  bool isExpanded() const { return expanded_; }
  SidebarTree* tree() const { return tree_; }
  SidebarFooter* footer() const { return footer_; }
  // Where the remaining-documents badge goes; hidden on the dashboard, which shows its own.
  QWidget* remainingDocumentsSlot() const { return badgeSlot_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool expanded_;
  SidebarHeader* header_;
  SidebarTree* tree_;
  QWidget* badgeSlot_;
  SidebarFooter* footer_;
  QVariantAnimation* widthAnimation_;
};

}  // namespace tallora
