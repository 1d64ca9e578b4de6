#pragma once

#include "features/product/presentation/state/products_state.h"
#include "features/product/presentation/widgets/product_list_actions.h"

#include <QWidget>

class QProgressBar;
class QScrollArea;

namespace tallora {

class PagingBar;
class ProductMobileTile;

// The narrow body: a thin bar while refreshing, the tiles and the mobile pager.
class ProductsMobileView : public QWidget {
  Q_OBJECT

 public:
  ProductsMobileView(const ProductListActions& actions, QWidget* parent = nullptr);
  void present(const ProductsState& state, bool mayManage);
  QList<ProductMobileTile*> tiles() const;
  PagingBar* pagination() const { return pagination_; }

 private:
  ProductListActions actions_;
  QProgressBar* bar_;
  QScrollArea* scroll_;
  QWidget* list_ = nullptr;
  PagingBar* pagination_;
};

}  // namespace tallora
