/*
 * Shows the products as a scrolling column of tiles with a refresh bar above and a pager below.
 * Each present builds a fresh list widget, swaps it into the scroll area and carries over the
 * scroll position and how far each tile was open. Taps on tiles and page requests go out through
 * the actions copied at construction.
 */
#include "features/product/presentation/views/products_mobile_view.h"

#include "features/product/presentation/widgets/product_list_parts.h"
#include "features/product/presentation/widgets/product_mobile_tile.h"
#include "presentation/widgets/paging_bar.h"

#include <QHash>
#include <QProgressBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tallora {

ProductsMobileView::ProductsMobileView(const ProductListActions& actions, QWidget* parent)
    : QWidget(parent), actions_(actions) {
  setObjectName(QStringLiteral("ProductsMobileView"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  bar_ = product_list::refreshBar(this);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  pagination_ = new PagingBar(PagingBar::Style::narrow, this);
  column->addWidget(bar_);
  column->addWidget(scroll_, 1);
  column->addWidget(pagination_);
  connect(pagination_, &PagingBar::pageRequested, this, [this](int page) {
    if (actions_.goToPage) actions_.goToPage(page);
  });
}

QList<ProductMobileTile*> ProductsMobileView::tiles() const {
  // The list is null until the first present, which then finds no tiles to carry over.
  return list_ ? list_->findChildren<ProductMobileTile*>() : QList<ProductMobileTile*>();
}

void ProductsMobileView::present(const ProductsState& state, bool mayManage) {
  bar_->setVisible(state.isRefreshing);
  // An open tile stays open while its row stays on the page.
  QHash<QString, double> reveals;
  for (ProductMobileTile* tile : tiles()) reveals.insert(tile->objectName(), tile->reveal());
  auto* list = new QWidget;
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  for (const ProductSummary& product : state.products) {
    // The handlers hold copies of the actions and the product, so they don't depend on the state
    // passed to this call.
    const auto open = [a = actions_, product] {
      if (a.open) a.open(product);
    };
    const auto edit = [a = actions_, product] {
      if (a.edit) a.edit(product);
    };
    const auto remove = [a = actions_, product] {
      if (a.remove) a.remove(product);
    };
    auto* tile = new ProductMobileTile(product, mayManage, open, edit, remove, list);
    // Matched by object name; a tile new to the page gets 0.0 and starts closed. Without the right
    // to manage, the earlier reveal is not restored.
    if (mayManage) tile->setReveal(reveals.value(tile->objectName(), 0.0));
    rows->addWidget(tile);
  }
  rows->addStretch(1);
  const int keep = scroll_->verticalScrollBar()->value();
  // Taken out first because setWidget deletes the widget it replaces, and a tile in the old list
  // may still be handling the event that led here. deleteLater waits for control to return to the
  // event loop.
  QWidget* old = scroll_->takeWidget();
  scroll_->setWidget(list);
  list_ = list;
  if (old) {
    old->hide();
    old->deleteLater();
  }
  scroll_->verticalScrollBar()->setValue(keep);
  pagination_->present({.page = state.page, .totalPages = state.totalPages, .hasPrevious = state.canGoPrevious(),
                        .hasNext = state.canGoNext(), .loading = state.isChangingPage});
}

}  // namespace tallora
