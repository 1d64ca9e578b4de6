#pragma once

#include "features/product/presentation/state/products_state.h"
#include "features/taxpayer/presentation/state/establishments_state.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTableWidget>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;
class QVBoxLayout;

namespace tallora {

class ProductMobilePagination;
class ProgressRing;

// What the list views hand back to the products page.
struct ProductListActions {
  std::function<void()> refresh;
  std::function<void()> retry;
  std::function<void()> clearSearch;
  std::function<void(const ProductSummary&)> open;
  std::function<void(const ProductSummary&)> edit;
  std::function<void(const ProductSummary&)> remove;
  std::function<void()> firstPage;
  std::function<void()> previousPage;
  std::function<void()> nextPage;
  std::function<void()> lastPage;
};

namespace product_list {
// "$" and the price with two decimals, no grouping: 1234.567 gives "$1234.57".
QString priceText(double price);
QString typeLabel(const ProductSummary& product);
// "0 productos", or "26-50 de 73".
QString rangeText(const ProductsState& state);
bool hasPrevious(const ProductsState& state);
bool hasNext(const ProductsState& state);
}  // namespace product_list

// The pager under the desktop table: the range at the left; the first and
// previous buttons, "2 de 3", the next and last buttons at the right.
class ProductDesktopPagination : public QWidget {
  Q_OBJECT

 public:
  ProductDesktopPagination(const ProductListActions& actions, QWidget* parent = nullptr);
  void present(const ProductsState& state);
  QString rangeText() const;
  QString pageText() const;
  QToolButton* firstButton() const { return first_; }
  QToolButton* previousButton() const { return previous_; }
  QToolButton* nextButton() const { return next_; }
  QToolButton* lastButton() const { return last_; }

 private:
  QLabel* range_;
  QLabel* page_;
  ProgressRing* ring_;
  QToolButton* first_;
  QToolButton* previous_;
  QToolButton* next_;
  QToolButton* last_;
};

// The rows of the current page: product, code, category, type, unit, price
// and, for those who may manage products, edit and delete buttons.
class ProductsTable : public QTableWidget {
  Q_OBJECT

 public:
  explicit ProductsTable(const ProductListActions& actions, QWidget* parent = nullptr);
  void present(const QList<ProductSummary>& rows, bool mayManage);
  int hoveredRow() const { return hovered_; }
  QToolButton* editButton(int row) const;
  QToolButton* deleteButton(int row) const;

 protected:
  bool viewportEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // Colours of the theme the table is shown in; again when the theme changes.
  void restyle();
  void sizeColumns();
  void setHovered(int row);

  ProductListActions actions_;
  QList<ProductSummary> rows_;
  bool mayManage_ = true;
  bool dark_ = false;
  int hovered_ = -1;
};

// The desktop body: a thin bar while refreshing, the table and its pager.
// Arrow keys scroll by a row or turn pages, page keys by a screen, Home and
// End to the ends, unless a text field has the keyboard focus.
class ProductsDesktopView : public QWidget {
  Q_OBJECT

 public:
  ProductsDesktopView(const ProductListActions& actions, QWidget* parent = nullptr);
  void present(const ProductsState& state, const EstablishmentsState& establishments, bool mayManage);
  ProductsTable* table() const { return table_; }
  ProductDesktopPagination* pagination() const { return pagination_; }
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
  ProductDesktopPagination* pagination_;
  QVariantAnimation* scroll_;
  int scrollTarget_ = 0;
};

// One narrow row. For those who may manage products, dragging it to the left
// uncovers "Editar" and "Eliminar"; a tap closes an open row, else opens the
// product.
class ProductMobileTile : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kActionsWidth = 176;

  ProductMobileTile(ProductSummary product, bool mayManage, std::function<void()> onTap, std::function<void()> onEdit,
                    std::function<void()> onDelete, QWidget* parent = nullptr);
  double reveal() const { return reveal_; }
  // The end of a drag: flings faster than 250 per second decide, else the
  // reveal of at least 0.45 opens.
  void settle(double velocity);
  void dragBy(double dx);
  void beginDrag();
  void tap();
  QWidget* actionsPanel() const { return actions_; }
  // Sets the reveal at once, without animation.
  void setReveal(double value);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void animateTo(double target);
  void place();

  ProductSummary product_;
  bool mayManage_;
  std::function<void()> onTap_;
  QWidget* content_;
  QWidget* actions_ = nullptr;
  QVariantAnimation* animation_;
  double reveal_ = 0;
  double drag_ = 0;
  bool dragging_ = false;
  bool moved_ = false;
  QPointF pressAt_;
  QPointF lastAt_;
  QElapsedTimer lastMove_;
  double velocity_ = 0;
};

// The narrow body: a thin bar while refreshing, the tiles and the mobile pager.
class ProductsMobileView : public QWidget {
  Q_OBJECT

 public:
  ProductsMobileView(const ProductListActions& actions, QWidget* parent = nullptr);
  void present(const ProductsState& state, bool mayManage);
  QList<ProductMobileTile*> tiles() const;
  ProductMobilePagination* pagination() const { return pagination_; }

 private:
  ProductListActions actions_;
  QProgressBar* bar_;
  QScrollArea* scroll_;
  QWidget* list_ = nullptr;
  ProductMobilePagination* pagination_;
};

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

 private:
  void showView(QWidget* view, const QString& name);

  ProductListActions actions_;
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
