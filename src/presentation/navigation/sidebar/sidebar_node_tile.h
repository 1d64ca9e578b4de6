#pragma once

#include "presentation/navigation/app_navigation_config.h"

#include <QList>
#include <QWidget>

namespace tallora {

class SidebarTooltip;

// One row of the sidebar tree: selection tint and bar, icon, label, and a
// chevron for a parent or a badge pill for a leaf; in the collapsed sidebar the
// icon alone (with a red dot for a badge) and the label as tooltip. In the
// expanded sidebar rows below the top level draw the lines to their parent.
class SidebarNodeTile : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kHeight = 40;
  static constexpr int kIndentStep = 18;

  SidebarNodeTile(AppNavigationItem item, int depth, QList<bool> ancestorLines, bool isLast, QWidget* parent = nullptr);

  void setSidebarExpanded(bool expanded);
  void setHasChildren(bool hasChildren);
  void setNodeExpanded(bool expanded);
  void setSelected(bool selected);

  const AppNavigationItem& item() const { return item_; }
  bool isSelected() const { return selected_; }
  bool isHovered() const { return hovered_; }
  SidebarTooltip* hoverLabel() const { return tooltip_; }
  QSize sizeHint() const override { return {kHeight, kHeight}; }

 signals:
  void tapped();
  void secondaryTapped(const QPoint& globalPosition);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void paintLines(QPainter& painter, const QColor& colour) const;
  static int lineX(int level);

  AppNavigationItem item_;
  int depth_;
  QList<bool> ancestorLines_;
  bool isLast_;
  bool sidebarExpanded_ = true;
  bool hasChildren_ = false;
  bool nodeExpanded_ = false;
  bool selected_ = false;
  bool hovered_ = false;
  bool pressed_ = false;
  SidebarTooltip* tooltip_;
};

}  // namespace tallora
