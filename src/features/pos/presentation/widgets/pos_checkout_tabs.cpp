/*
 * Keeps two tabs and a stack of two pages in step through a single index. A tapped tab, an arrow
 * key caught by the event filter and an outside caller all go through setCurrentIndex, which
 * updates the tabs' look, cross-fades the stack and then emits currentChanged. Index 0 is the
 * totals tab with the summary page, index 1 the extra tab with the configuration page.
 */
#include "features/pos/presentation/widgets/pos_checkout_tabs.h"

#include "features/pos/presentation/widgets/pos_checkout_tab.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/theme_cross_fade.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tallora {
namespace {

// Glyphs of the icon font.
constexpr char16_t kCalculateIcon = 0xea5f;

}  // namespace

PosCheckoutTabs::PosCheckoutTabs(QWidget* summary, QWidget* configuration, QWidget* parent)
    : QWidget(parent),
      totals_(new PosCheckoutTab(kCalculateIcon, QStringLiteral("Totales"), this)),
      extra_(new PosCheckoutTab(MaterialIcons::tune, QStringLiteral("Configuración extra"), this)),
      stack_(new QStackedWidget(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("PosCheckoutTabBar"));
  bar->setFixedHeight(kBarHeight);
  // Lets a plain QWidget draw the border its style sheet gives it.
  bar->setAttribute(Qt::WA_StyledBackground, true);
  AppTheme::setThemedStyleSheet(bar, QStringLiteral("#PosCheckoutTabBar { border-bottom: 1px solid @cardBorder; }"));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(totals_, 1);
  row->addWidget(extra_, 1);
  column->addWidget(bar);
  column->addSpacing(14);

  // The order of these two calls fixes the page numbers that setCurrentIndex passes to the stack.
  // The stack becomes the parent of both pages.
  stack_->addWidget(summary);
  stack_->addWidget(configuration);
  column->addWidget(stack_, 1);
  // Set directly because index_ already starts at 0, so setCurrentIndex(0) would return without
  // marking the tab.
  totals_->setSelected(true);
  // Arrow keys go to the tab that has the focus; the filter sees them before the tab's own key
  // handler does.
  for (PosCheckoutTab* tab : {totals_, extra_}) tab->installEventFilter(this);
  setTabOrder(totals_, extra_);

  connect(totals_, &PosCheckoutTab::tapped, this, [this] { setCurrentIndex(0); });
  connect(extra_, &PosCheckoutTab::tapped, this, [this] { setCurrentIndex(1); });
}

QWidget* PosCheckoutTabs::currentView() const { return stack_->currentWidget(); }

bool PosCheckoutTabs::isFading() const { return isCrossFading(stack_); }

void PosCheckoutTabs::setCurrentIndex(int index) {
  // Tapping the tab already chosen, or passing an index other than 0 or 1, starts no fade and
  // emits nothing.
  if (index < 0 || index > 1 || index == index_) return;
  index_ = index;
  totals_->setSelected(index == 0);
  extra_->setSelected(index == 1);
  // The new face takes input at once; only the old one's picture fades over it.
  crossFadeChange(stack_, kFadeMs, [this, index] { stack_->setCurrentIndex(index); });
  emit currentChanged(index);
}

bool PosCheckoutTabs::eventFilter(QObject* watched, QEvent* event) {
  // Left and right move between the two tabs, as in any tab bar.
  if ((watched == totals_ || watched == extra_) && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
      // There is no wrap-around: left on the first tab gives 0 again, which changes nothing and
      // leaves the focus there.
      const int next = key == Qt::Key_Left ? 0 : 1;
      setCurrentIndex(next);
      tab(next)->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace tallora
