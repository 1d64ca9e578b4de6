/*
 * Stacks the sidebar's parts in one column and keeps them in step with the expanded state, the
 * location and the role. Each setter passes its change on to the parts it concerns, and a change
 * of expanded state also moves the widget's fixed width, animated while it is visible. The parts
 * are created in the constructor and live as its children, so the setters use them without null
 * checks.
 */
#include "presentation/navigation/sidebar/app_sidebar.h"

#include "core/config/app_version.h"
#include "presentation/navigation/sidebar/sidebar_footer.h"
#include "presentation/navigation/sidebar/sidebar_header.h"
#include "presentation/navigation/sidebar/sidebar_tree.h"
#include "presentation/theme/app_theme.h"

#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace tallora {
namespace {

const QString kDashboard = QStringLiteral("/dashboard");
const QString kSettings = QStringLiteral("/settings");

}  // namespace

AppSidebar::AppSidebar(bool expanded, const QString& locationPath, const QString& role, QWidget* accountSwitcher,
                       SidebarTreeNode::ItemCallback onItemSelected, std::function<void()> onOpenSettings,
                       QWidget* parent)
    : QWidget(parent), expanded_(expanded) {
  setObjectName(QStringLiteral("AppSidebar"));
  setFixedWidth(expanded ? expandedWidth : collapsedWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 1, 8);  // 1 px for the hairline
  column->setSpacing(4);

  header_ = new SidebarHeader(expanded, kTitle, AppVersion::sidebarLabel(), this);
  column->addWidget(header_);
  tree_ = new SidebarTree(role, locationPath, expanded, std::move(onItemSelected), this);
  column->addWidget(tree_, 1);

  // Only an empty holder with side margins; its content is added from outside through
  // remainingDocumentsSlot().
  badgeSlot_ = new QWidget(this);
  badgeSlot_->setObjectName(QStringLiteral("RemainingDocumentsBadgeSlot"));
  auto* badgeLayout = new QVBoxLayout(badgeSlot_);
  badgeLayout->setContentsMargins(8, 0, 8, 0);
  column->addWidget(badgeSlot_);

  footer_ = new SidebarFooter(expanded, this);
  connect(footer_, &SidebarFooter::tapped, this, [onOpenSettings = std::move(onOpenSettings)] {
    if (onOpenSettings) onOpenSettings();
  });
  column->addWidget(footer_);
  // Adding the switcher to the layout makes the sidebar its parent, and so its owner. Null leaves
  // the footer as the last row.
  if (accountSwitcher) column->addWidget(accountSwitcher);

  widthAnimation_ = new QVariantAnimation(this);
  widthAnimation_->setDuration(200);
  widthAnimation_->setEasingCurve(QEasingCurve::OutCubic);
  // Each step sets the fixed width, so a surrounding layout follows the animation.
  connect(widthAnimation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& width) { setFixedWidth(width.toInt()); });
  // Must come after the tree, badge slot and footer exist, as it touches all three; it gives the
  // footer its first selection and the slot its first visibility.
  setLocationPath(locationPath);
}

void AppSidebar::setExpanded(bool expanded) {
  if (expanded_ == expanded) return;
  expanded_ = expanded;
  header_->setExpanded(expanded);
  tree_->setSidebarExpanded(expanded);
  footer_->setExpanded(expanded);
  const int target = expanded ? expandedWidth : collapsedWidth;
  widthAnimation_->stop();
  // Out of sight there is nothing to animate, so the final width applies at once. The running
  // animation is stopped before this, or its next step would overwrite the width.
  if (!isVisible()) {
    setFixedWidth(target);
    return;
  }
  // Starts from the present width, so a toggle halfway does not jump: collapsing again at 160 px
  // runs from 160 to 50.
  widthAnimation_->setStartValue(width());
  widthAnimation_->setEndValue(target);
  widthAnimation_->start();
}

void AppSidebar::setLocationPath(const QString& locationPath) {
  tree_->setLocationPath(locationPath);
  // Whole-path comparison: a page below "/settings" does not mark the entry.
  footer_->setSelected(locationPath == kSettings);
  badgeSlot_->setVisible(locationPath != kDashboard);
}

void AppSidebar::setRole(const QString& role) { tree_->setRole(role); }

void AppSidebar::paintEvent(QPaintEvent*) {
  const AppThemeData& theme = AppTheme::themeOf(this);
  QPainter painter(this);
  painter.setPen(roleColor(ColorRole::cardBorder, theme));
  // Draws in the rightmost pixel column, which the layout's 1 px right margin keeps free of child
  // widgets.
  painter.drawLine(width() - 1, 0, width() - 1, height());
}

}  // namespace tallora
