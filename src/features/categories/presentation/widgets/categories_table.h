#pragma once

#include "features/categories/domain/entities/category.h"

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>

class QToolButton;
class QVBoxLayout;

namespace tallora {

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

}  // namespace tallora
