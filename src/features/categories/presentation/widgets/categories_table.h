#pragma once

#include "features/categories/domain/entities/category.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QHBoxLayout;
class QToolButton;
class QVBoxLayout;

namespace tallora {

class ProgressRing;

// One category of the table: its icon, its name and the "more" menu with
// "Editar" and "Eliminar". A disabled row never takes the hover colour and
// its menu button is dimmed.
class CategoryTableRow : public QWidget {
  Q_OBJECT

 public:
  CategoryTableRow(const Category& category, bool enabled, bool showActions, QWidget* parent = nullptr);

  const Category& category() const { return category_; }
  bool isHovered() const { return hovered_; }
  // Null for a cashier.
  QToolButton* menuButton() const { return menu_; }

 signals:
  void editRequested(const tallora::Category& category);
  void deleteRequested(const tallora::Category& category);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  Category category_;
  bool enabled_;
  bool hovered_ = false;
  QToolButton* menu_ = nullptr;
};

// The categories of one page: "ICONO", "NOMBRE" and "ACCIONES" over one row
// per category in its own scrolling list. Shows nothing without categories.
class CategoriesTable : public QWidget {
  Q_OBJECT

 public:
  explicit CategoriesTable(QWidget* parent = nullptr);

  // Rebuilds the rows; the list keeps its scroll position.
  void setCategories(const QList<Category>& categories, bool actionsEnabled, bool showActions);
  QList<CategoryTableRow*> rows() const;
  QScrollArea* scrollArea() const { return scroll_; }

 signals:
  void editRequested(const tallora::Category& category);
  void deleteRequested(const tallora::Category& category);

 private:
  QWidget* header_;
  QScrollArea* scroll_;
  QWidget* list_;
  QVBoxLayout* rowsLayout_;
};

// The pager under the categories table: "25 categorías  ·  Página 1 de 2" and
// a windowed row of page buttons between the previous and next buttons.
class CategoryDesktopPagination : public QWidget {
  Q_OBJECT

 public:
  explicit CategoryDesktopPagination(QWidget* parent = nullptr);

  // The page items for `totalPages` pages with `currentPage` shown; none
  // stands for an ellipsis.
  static QList<std::optional<int>> buildPaginationItems(int totalPages, int currentPage);
  static QString elementsLabel(int totalElements);

  void present(int currentPage, int totalPages, int totalElements, bool isFirst, bool isLast, bool isLoading);
  QString summaryText() const;
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }
  // The page buttons and ellipses as shown: "1", "2", "…".
  QStringList itemTexts() const;
  QList<QWidget*> itemWidgets() const { return items_; }
  bool isShowingProgress() const;

 signals:
  void pageChanged(int page);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void selectPage(int page);

  int current_ = 0;
  int total_ = 0;
  bool first_ = true;
  bool last_ = true;
  bool loading_ = false;
  ProgressRing* progress_;
  QLabel* summary_;
  QToolButton* previous_;
  QToolButton* next_;
  QHBoxLayout* itemsRow_;
  QList<QWidget*> items_;
};

}  // namespace tallora
