/*
 * Shows one page of categories and turns clicks and keys into signals for its owner. setData()
 * feeds the table and the pager from one snapshot, which also decides whether keys and row actions
 * are accepted. A row action starts a detached coroutine that opens the form or the confirmation,
 * waits for the answer and emits a signal only if something was saved or deleted.
 */
#include "features/categories/presentation/views/categories_desktop_view.h"

#include "core/async/detached.h"
#include "features/categories/presentation/widgets/categories_table.h"
#include "features/categories/presentation/widgets/category_delete_confirmation.h"
#include "features/categories/presentation/widgets/category_form.h"
#include "presentation/widgets/paging_bar.h"
#include "presentation/widgets/paging_keys.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace tallora {

CategoriesDesktopView::CategoriesDesktopView(QWidget* parent)
    : QWidget(parent), table_(new CategoriesTable(this)), pagination_(new PagingBar(PagingBar::Style::numbered, this)) {
  setObjectName(QStringLiteral("CategoriesDesktopView"));
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(table_, 1);
  // The table hides itself when it has no categories; this spacer can then fill the free height
  // above the pager.
  column->addStretch(0);
  column->addWidget(pagination_);
  connect(pagination_, &PagingBar::pageRequested, this, &CategoriesDesktopView::pageChangeRequested);
  connect(table_, &CategoriesTable::editRequested, this, &CategoriesDesktopView::editCategory);
  connect(table_, &CategoriesTable::deleteRequested, this, &CategoriesDesktopView::deleteCategory);
}

// Pages count from 0. On page 0 of 3, hasPrevious is false and hasNext follows isLastPage, as 0 <
// 2. With no pages at all, 0 < -1 is false, so both directions are off whatever the flags say.
void CategoriesDesktopView::setData(const Data& data) {
  data_ = data;
  table_->setCategories(data.categories, data.actionsEnabled, data.showActions);
  pagination_->present({.page = data.currentPage,
                        .totalPages = data.totalPages,
                        .hasPrevious = !data.isFirstPage && data.currentPage >= 1,
                        .hasNext = !data.isLastPage && data.currentPage < data.totalPages - 1,
                        .loading = data.isLoading},
                       elementsLabel(data.totalElements));
}

// Takes the focus on the first showing so that the paging keys work without a click, unless the
// user is typing in a text field. Later showings leave the focus alone.
void CategoriesDesktopView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (focusedOnce_) return;
  focusedOnce_ = true;
  if (!PagingKeys::isEditingText()) setFocus(Qt::OtherFocusReason);
}

QString CategoriesDesktopView::elementsLabel(int totalElements) {
  if (totalElements == 1) return QStringLiteral("1 categoría");
  return QString::number(totalElements) + QStringLiteral(" categorías");
}

void CategoriesDesktopView::keyPressEvent(QKeyEvent* event) {
  // Keys the pager does not use go to the base class, which lets them travel on to the parent
  // widget.
  if (!pagination_->handleKey(event, data_.actionsEnabled)) return QWidget::keyPressEvent(event);
  event->accept();
}

void CategoriesDesktopView::editCategory(const Category& category) {
  if (!data_.actionsEnabled) return;
  runDetached(runEdit(this, category));
}

void CategoriesDesktopView::deleteCategory(const Category& category) {
  if (!data_.actionsEnabled) return;
  runDetached(runDelete(this, category));
}

// Category is taken by value, as the coroutine can outlive the row that sent it. The QPointer
// turns null if the view is destroyed while the form is open.
QCoro::Task<> CategoriesDesktopView::runEdit(QPointer<CategoriesDesktopView> self, Category category) {
  if (!self) co_return;
  const std::optional<Category> saved = co_await CategoryFormPresenter::show(self, category);
  // Checked again after the wait: a view that is gone or hidden by now reports nothing.
  if (!self || !self->isVisible() || !saved) co_return;
  emit self->categoryUpdated(*saved);
}

QCoro::Task<> CategoriesDesktopView::runDelete(QPointer<CategoriesDesktopView> self, Category category) {
  if (!self) co_return;
  const bool deleted = co_await CategoryDeletePresenter::show(self, category);
  if (!self || !self->isVisible() || !deleted) co_return;
  emit self->categoryDeleted(category);
}

}  // namespace tallora
