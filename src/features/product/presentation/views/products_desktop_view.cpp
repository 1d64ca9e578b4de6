/*
 * Shows the paged product table under a thin refresh bar and above a pager, and turns key presses
 * into scrolling or page changes. Each call to present hands the new state to the table and the
 * pager, then either restores the scroll position or glides back to the top. Page requests leave
 * through the actions given at construction, and the new page comes back as another present.
 * Scrolling by key goes through one shared animation that drives the table's vertical scroll bar.
 */
#include "features/product/presentation/views/products_desktop_view.h"

#include "features/product/presentation/widgets/product_list_parts.h"
#include "features/product/presentation/widgets/products_table.h"
#include "presentation/widgets/paging_bar.h"
#include "presentation/widgets/paging_keys.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace tallora {

ProductsDesktopView::ProductsDesktopView(const ProductListActions& actions, QWidget* parent)
    : QWidget(parent), actions_(actions) {
  setObjectName(QStringLiteral("ProductsDesktopView"));
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 12, 16, 0);
  column->setSpacing(4);
  bar_ = product_list::refreshBar(this);
  table_ = new ProductsTable(actions_, this);
  pagination_ = new PagingBar(PagingBar::Style::desktop, this);
  column->addWidget(bar_);
  column->addWidget(table_, 1);
  column->addWidget(pagination_);
  scroll_ = new QVariantAnimation(this);
  scroll_->setEasingCurve(QEasingCurve::OutCubic);
  connect(scroll_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { table_->verticalScrollBar()->setValue(value.toInt()); });
  connect(pagination_, &PagingBar::pageRequested, this, [this](int page) {
    if (actions_.goToPage) actions_.goToPage(page);
  });
}

void ProductsDesktopView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The scroll keys reach keyPressEvent only with the focus here, but someone typing in a text
  // field keeps it.
  if (!PagingKeys::isEditingText()) setFocus();
}

void ProductsDesktopView::present(const ProductsState& state, const EstablishmentsState& establishments,
                                  bool mayManage) {
  const std::optional<QString> establishment = establishments.selectedEstablishmentId;
  // Compared before state_ is overwritten below. Going from page 1 to page 2, or to another
  // establishment, scrolls to the top; a refresh of the same page does not, and neither does the
  // first presentation.
  const bool reset = presented_ && (state.page != state_.page || establishment != establishmentId_);
  state_ = state;
  establishmentId_ = establishment;
  presented_ = true;
  // Read before the table is refilled, since that can move the scroll bar.
  const int keep = table_->verticalScrollBar()->value();
  bar_->setVisible(state.isRefreshing);
  table_->present(state.products, mayManage);
  pagination_->present({.page = state.page, .totalPages = state.totalPages, .hasPrevious = state.canGoPrevious(),
                        .hasNext = state.canGoNext(), .loading = state.isChangingPage},
                       product_list::rangeText(state));
  if (reset) {
    scrollTo(0, 160);
  } else {
    table_->verticalScrollBar()->setValue(keep);
  }
}

void ProductsDesktopView::scrollTo(int value, int milliseconds) {
  QScrollBar* bar = table_->verticalScrollBar();
  // Clamped to the bar's range: at 40 in a range from 0, Page Up by 300 asks for -260 and gets 0.
  // The target is set at once, while the bar follows during the animation.
  scrollTarget_ = std::clamp(value, bar->minimum(), bar->maximum());
  scroll_->stop();
  scroll_->setDuration(milliseconds);
  scroll_->setStartValue(bar->value());
  scroll_->setEndValue(scrollTarget_);
  scroll_->start();
}

void ProductsDesktopView::scrollBy(int distance) {
  scrollTo(table_->verticalScrollBar()->value() + distance, 150);
}

void ProductsDesktopView::keyPressEvent(QKeyEvent* event) {
  if (PagingKeys::isEditingText()) return QWidget::keyPressEvent(event);
  // The arrows turn pages by the lists' rule; the page keys scroll the table.
  if (pagination_->handleKey(event, true, false)) {
    event->accept();
    return;
  }
  switch (event->key()) {
    case Qt::Key_Up: scrollBy(-ProductsTable::kRowHeight); break;
    case Qt::Key_Down: scrollBy(ProductsTable::kRowHeight); break;
    // At least one pixel, so the key still asks for a move when the viewport has no height.
    case Qt::Key_PageUp: scrollBy(-std::max(1, table_->viewport()->height())); break;
    case Qt::Key_PageDown: scrollBy(std::max(1, table_->viewport()->height())); break;
    case Qt::Key_Home: scrollTo(0, 160); break;
    case Qt::Key_End: scrollTo(table_->verticalScrollBar()->maximum(), 160); break;
    default: return QWidget::keyPressEvent(event);
  }
  event->accept();
}

}  // namespace tallora
