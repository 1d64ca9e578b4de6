/*
 * Draws the narrow layout's bottom bar and turns its clicks into navigation. The bar takes the
 * role's tabs from the configuration, makes a button for each and replaces those buttons when the
 * role changes; the assistant's slot outlives each rebuild. A click does not mark a tab as
 * selected: it goes to the router, and the selection moves when setCurrentBranch() is called with
 * the branch now shown.
 */
#include "presentation/shell/app_bottom_navigation.h"

#include "presentation/navigation/app_navigator.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/theme_roles.h"
#include "presentation/widgets/overlay_host.h"
#include "presentation/widgets/painted_elision.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLayoutItem>
#include <QPainter>

namespace tallora {

AppBottomNavigationTab::AppBottomNavigationTab(AppBottomTab tab, QWidget* parent)
    : QAbstractButton(parent), tab_(std::move(tab)) {
  setObjectName(QStringLiteral("BottomTab"));
  setText(tab_.item.label);
  setAccessibleName(tab_.item.label);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void AppBottomNavigationTab::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  // The button is not made checkable, so the description is what tells a screen reader which tab
  // is selected.
  setAccessibleDescription(selected ? QStringLiteral("seleccionado") : QString());
  update();
}

void AppBottomNavigationTab::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const AppThemeData& theme = AppTheme::themeOf(this);
  const QColor color = roleColor(selected_ ? ColorRole::accentText : ColorRole::onSurfaceVariant, theme);
  QRectF box = rect();
  if (isDown()) {
    // On a tab of 100 by 60 px this takes 4 px off each side and 2.4 px off the top and bottom.
    // The highlight and the icon follow the smaller box; the label does not.
    box = box.adjusted(width() * 0.04, height() * 0.04, -width() * 0.04, -height() * 0.04);
    QColor highlight = color;
    highlight.setAlpha(24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(highlight);
    painter.drawRoundedRect(box.adjusted(4, 4, -4, -4), 12, 12);
  }
  painter.setPen(color);
  painter.setFont(MaterialIcons::font(isDown() ? 23 : 24));
  painter.drawText(QRectF(box.left(), box.top() + 8, box.width(), 28), Qt::AlignCenter,
                   QString(QChar(selected_ ? tab_.item.selectedIcon : tab_.item.icon)));
  QFont font = this->font();
  font.setPixelSize(11);
  font.setWeight(selected_ ? QFont::Bold : QFont::Medium);
  // The label keeps the tab's whole width while pressed, and a long one
  // ("Notificaciones" on a phone) takes a size smaller before it is shortened.
  const QRectF label(2, 38, width() - 4, 16);
  // An 80 px tab leaves 76 px for the label: text too wide at 11 px is tried at 10, then set at 9
  // whether it fits or not, and elideToPaint() deals with the rest.
  while (font.pixelSize() > 9 && QFontMetricsF(font).horizontalAdvance(tab_.item.label) > label.width()) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  painter.setFont(font);
  painter.drawText(label, Qt::AlignCenter,
                   elideToPaint(this, QFontMetrics(font), tab_.item.label, static_cast<int>(label.width())));
}

AppBottomNavigation::AppBottomNavigation(AppNavigator& router, QWidget* parent) : QWidget(parent), router_(&router) {
  setObjectName(QStringLiteral("AppBottomNavigation"));
  setFixedHeight(kHeight);
  OverlayHost::keepClear(this);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(8, 2, 8, 6);
  row->setSpacing(0);
  // The assistant's cell is filled once (by the app) and keeps its place in the
  // middle of every role's row; it stays hidden while empty.
  assistantSlot_ = new QWidget(this);
  assistantSlot_->setObjectName(QStringLiteral("AssistantNavigationSlot"));
  assistantSlot_->setAccessibleName(QStringLiteral("Asistente"));
  assistantSlot_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  auto* cell = new QHBoxLayout(assistantSlot_);
  cell->setContentsMargins(0, 0, 0, 0);
  assistantSlot_->hide();
  rebuild();
}

void AppBottomNavigation::setRole(const QString& role) {
  if (built_ && role == role_) return;
  role_ = role;
  rebuild();
}

void AppBottomNavigation::setCurrentBranch(int branchIndex) {
  currentBranch_ = branchIndex;
  for (AppBottomNavigationTab* tab : tabs_) tab->setSelected(tab->tab().branchIndex == branchIndex);
}

void AppBottomNavigation::rebuild() {
  built_ = true;
  auto* row = static_cast<QHBoxLayout*>(layout());
  // takeAt() hands over the layout item but not its widget, so the item is deleted here and the
  // widget is dealt with on its own. The assistant's slot stays a child of the bar and is put back
  // below.
  while (QLayoutItem* item = row->takeAt(0)) {
    if (QWidget* old = item->widget(); old && old != assistantSlot_) {
      old->hide();
      // Deleted later because a rebuild can be reached from a tab's own click, through the router,
      // and that button must outlive its signal.
      old->deleteLater();
    }
    delete item;
  }
  tabs_.clear();
  const QList<AppBottomTab> tabs = AppBottomNavigationConfig::tabsForRole(role_);
  // Half the tabs, rounded down, come before the assistant: four tabs give 2 and 2, five give 2
  // and 3.
  const int before = static_cast<int>(tabs.size()) / 2;
  for (int i = 0; i < tabs.size(); ++i) {
    if (i == before) row->addWidget(assistantSlot_, 1);
    auto* tab = new AppBottomNavigationTab(tabs[i], this);
    // The tab is captured by value, as the list is local to this call.
    connect(tab, &QAbstractButton::clicked, this, [this, t = tabs[i]] { select(t); });
    row->addWidget(tab, 1);
    tabs_.append(tab);
  }
  // New buttons start unselected, so the remembered branch is applied to them again.
  setCurrentBranch(currentBranch_);
}

void AppBottomNavigation::select(const AppBottomTab& tab) {
  if (!router_) return;
  if (router_->currentBranchIndex() == tab.branchIndex) {
    router_->go(tab.item.route);  // back to the tab's first page
  } else {
    router_->goBranch(tab.branchIndex);
  }
}

// The page background with a hairline on top. Plain: nothing under the bar
// is blurred, so a see-through fill would show the page's text through the
// tab labels.
void AppBottomNavigation::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const AppThemeData& theme = AppTheme::themeOf(this);
  painter.fillRect(rect(), theme.pageBackground);
  painter.fillRect(QRect(0, 0, width(), 1), theme.divider);
}

}  // namespace tallora
