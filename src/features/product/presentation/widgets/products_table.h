#pragma once

#include "features/product/presentation/widgets/product_list_actions.h"

#include <QTableWidget>

class QToolButton;

namespace tallora {

// The rows of the current page: product, code, category, type, unit, price
// and, for those who may manage products, edit and delete buttons.
class ProductsTable : public QTableWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 62;

  explicit ProductsTable(const ProductListActions& actions, QWidget* parent = nullptr);
  void present(const QList<ProductSummary>& rows, bool mayManage);
  int hoveredRow() const { return hovered_; }
  QToolButton* editButton(int row) const;
  QToolButton* deleteButton(int row) const;

 protected:
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Colours of the theme the table is shown in; again when the theme changes.
  void restyle();
  void sizeColumns();
  int typeBadgeNeeds() const;
  void setHovered(int row);

  ProductListActions actions_;
  QList<ProductSummary> rows_;
  bool mayManage_ = true;
  bool dark_ = false;
  int hovered_ = -1;
};

}  // namespace tallora
