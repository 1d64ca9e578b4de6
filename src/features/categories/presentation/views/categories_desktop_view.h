#pragma once

#include "features/categories/domain/entities/category.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace tallora {

class CategoriesTable;
class PagingBar;

// One page of categories: the table above the pager, with the paging keys
// (←/Page Up, →/Page Down, Home, End) while no text field has the focus.
// Holds no state of its own: page changes, edits and deletions go out
// through its signals once the form or the confirmation answered.
class CategoriesDesktopView : public QWidget {
  Q_OBJECT

 public:
  struct Data {
    QList<Category> categories;
    int currentPage = 0;
    int totalPages = 0;
    int totalElements = 0;
    bool isFirstPage = true;
    bool isLastPage = true;
    bool isLoading = false;
    bool actionsEnabled = true;
    // False for a cashier: no row menu.
    bool showActions = true;
  };

  explicit CategoriesDesktopView(QWidget* parent = nullptr);

  void setData(const Data& data);
  const Data& data() const { return data_; }
  CategoriesTable* table() const { return table_; }
  PagingBar* pagination() const { return pagination_; }
  // "1 categoría", "26 categorías".
  static QString elementsLabel(int totalElements);

  void editCategory(const Category& category);
  void deleteCategory(const Category& category);

 signals:
  void pageChangeRequested(int page);
  void categoryUpdated(const tallora::Category& category);
  void categoryDeleted(const tallora::Category& category);

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  static QCoro::Task<> runEdit(QPointer<CategoriesDesktopView> self, Category category);
  static QCoro::Task<> runDelete(QPointer<CategoriesDesktopView> self, Category category);

  Data data_;
  CategoriesTable* table_;
  PagingBar* pagination_;
  bool focusedOnce_ = false;
};

}  // namespace tallora
