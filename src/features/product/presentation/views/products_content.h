#pragma once

#include "features/product/presentation/state/products_state.h"
#include "features/product/presentation/widgets/product_list_actions.h"
#include "features/taxpayer/presentation/state/establishments_state.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tallora {

class ProductsDesktopView;
class ProductsMobileView;

// Picks the body of the products page from the layout and the two states.
class ProductsContent : public QWidget {
  Q_OBJECT

 public:
  ProductsContent(ProductListActions actions, QWidget* parent = nullptr);
  void present(const ProductsState& state, const EstablishmentsState& establishments, bool mayManage, bool narrow);
  // "select-establishment", "loading", "error", "empty", "search-empty",
  // "desktop" or "mobile".
  QString shownView() const { return shown_; }
  ProductsDesktopView* desktopView() const { return desktop_; }
  ProductsMobileView* mobileView() const { return mobile_; }
  QWidget* currentView() const;
  QLabel* errorMessage() const { return errorMessage_; }
  QLabel* emptyText() const { return emptyText_; }
  // Names the establishment whose catalogue is shown: the choice outlives
  // the page (the point of sale shares it), so the page says which it is.
  QLabel* placeLine() const { return place_; }

 private:
  void showView(QWidget* view, const QString& name);

  ProductListActions actions_;
  QLabel* place_;
  QStackedWidget* stack_;
  QWidget* select_;
  QWidget* loading_;
  QWidget* error_;
  QWidget* empty_;
  QLabel* errorMessage_;
  QLabel* emptyIcon_;
  QLabel* emptyTitle_;
  QLabel* emptyText_;
  QPushButton* clearSearch_;
  ProductsDesktopView* desktop_;
  ProductsMobileView* mobile_;
  QString shown_;
};

}  // namespace tallora
