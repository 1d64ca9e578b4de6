#pragma once

#include "features/product/presentation/state/products_state.h"
#include "features/product/presentation/widgets/product_list_actions.h"
#include "features/taxpayer/presentation/state/establishments_state.h"

#include <QWidget>

#include <optional>

class QProgressBar;
class QVariantAnimation;

namespace tallora {

class PagingBar;
class ProductsTable;

// The desktop body: a thin bar while refreshing, the table and its pager.
// Arrow keys scroll by a row or turn pages, page keys by a screen, Home and
// End to the ends, unless a text field has the keyboard focus.
class ProductsDesktopView : public QWidget {
  Q_OBJECT

 public:
  ProductsDesktopView(const ProductListActions& actions, QWidget* parent = nullptr);
  void present(const ProductsState& state, const EstablishmentsState& establishments, bool mayManage);
  ProductsTable* table() const { return table_; }
  PagingBar* pagination() const { return pagination_; }
  QProgressBar* refreshBar() const { return bar_; }
  // The scroll target the keys asked for last.
  int scrollTarget() const { return scrollTarget_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void scrollTo(int value, int milliseconds);
  void scrollBy(int distance);

  ProductListActions actions_;
  ProductsState state_;
  std::optional<QString> establishmentId_;
  bool presented_ = false;
  QProgressBar* bar_;
  ProductsTable* table_;
  PagingBar* pagination_;
  QVariantAnimation* scroll_;
  int scrollTarget_ = 0;
};

}  // namespace tallora
