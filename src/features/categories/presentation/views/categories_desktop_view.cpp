#include "features/categories/presentation/views/categories_desktop_view.h"

#include "core/async/detached.h"
#include "features/categories/presentation/widgets/categories_table.h"
#include "features/categories/presentation/widgets/category_delete_confirmation.h"
#include "features/categories/presentation/widgets/category_form.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

namespace tallora {
namespace {

bool isEditingText() {
  QWidget* focus = QApplication::focusWidget();
  return qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) ||
         qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QAbstractSpinBox*>(focus);
}

}  // namespace

CategoriesDesktopView::CategoriesDesktopView(QWidget* parent)
    : QWidget(parent), table_(new CategoriesTable(this)), pagination_(new CategoryDesktopPagination(this)) {
  setObjectName(QStringLiteral("CategoriesDesktopView"));
  setFocusPolicy(Qt::StrongFocus);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(table_, 1);
  column->addStretch(0);
  column->addWidget(pagination_);
  connect(pagination_, &CategoryDesktopPagination::pageChanged, this, &CategoriesDesktopView::pageChangeRequested);
  connect(table_, &CategoriesTable::editRequested, this, &CategoriesDesktopView::editCategory);
  connect(table_, &CategoriesTable::deleteRequested, this, &CategoriesDesktopView::deleteCategory);
}

void CategoriesDesktopView::setData(const Data& data) {
  data_ = data;
  table_->setCategories(data.categories, data.actionsEnabled, data.showActions);
  pagination_->present(data.currentPage, data.totalPages, data.totalElements, data.isFirstPage, data.isLastPage,
                       data.isLoading);
}

void CategoriesDesktopView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (focusedOnce_) return;
  focusedOnce_ = true;
  if (!isEditingText()) setFocus(Qt::OtherFocusReason);
}

bool CategoriesDesktopView::canPage() const { return data_.actionsEnabled && !data_.isLoading && data_.totalPages >= 1; }

void CategoriesDesktopView::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() & ~Qt::KeypadModifier || isEditingText()) return QWidget::keyPressEvent(event);
  const int key = event->key();
  const int current = data_.currentPage;
  const int last = data_.totalPages - 1;
  std::optional<int> target;
  bool handled = true;
  if (key == Qt::Key_Left || key == Qt::Key_PageUp) {
    if (canPage() && !data_.isFirstPage && current >= 1) target = current - 1;
  } else if (key == Qt::Key_Right || key == Qt::Key_PageDown) {
    if (canPage() && !data_.isLastPage && current < last) target = current + 1;
  } else if (key == Qt::Key_Home) {
    if (canPage() && current != 0) target = 0;
  } else if (key == Qt::Key_End) {
    if (canPage() && current != last) target = last;
  } else {
    handled = false;
  }
  if (!handled) return QWidget::keyPressEvent(event);
  event->accept();
  if (target) emit pageChangeRequested(*target);
}

void CategoriesDesktopView::editCategory(const Category& category) {
  if (!data_.actionsEnabled) return;
  runDetached(runEdit(this, category));
}

void CategoriesDesktopView::deleteCategory(const Category& category) {
  if (!data_.actionsEnabled) return;
  runDetached(runDelete(this, category));
}

QCoro::Task<> CategoriesDesktopView::runEdit(QPointer<CategoriesDesktopView> self, Category category) {
  if (!self) co_return;
  const std::optional<Category> saved = co_await CategoryFormPresenter::show(self, category);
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
