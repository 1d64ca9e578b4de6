#pragma once

#include "core/auth/session_notifier.h"
#include "core/providers/provider_container.h"
#include "features/inventory/presentation/notifiers/product_inventory_notifier.h"
#include "features/inventory/presentation/widgets/product_stock_form.h"
#include "features/product/domain/entities/product.h"
#include "features/product/presentation/notifiers/product_detail_notifier.h"
#include "features/product/presentation/state/product_form_data.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QLabel;
class QProgressBar;
class QScrollArea;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tallora {

class AppMobileAppBar;
class ProductInformationView;
class ProductInventoryView;
class ProductMovementsView;

class ProductDetailContent;

// The page of one product ("/products/:productId"): its header with the edit
// and change-stock actions, and four sections: information, stock, movements
// and transfers. It loads the product and, for goods under stock control that
// are not services, its stock; it runs the edit and the stock operations and
// then has the product list reload its page.
class ProductDetailPage : public QWidget {
  Q_OBJECT

 public:
  explicit ProductDetailPage(QString productId, QWidget* parent = nullptr);
  ~ProductDetailPage() override;

  const QString& productId() const { return productId_; }
  // The router shows another product in this page.
  void setProductId(const QString& productId);

  AppMobileAppBar* appBar() const { return appBar_; }
  ProductDetailContent* content() const { return content_; }
  QWidget* currentBody() const;
  QToolButton* stockAction() const { return stockAction_; }
  QToolButton* editAction() const { return editAction_; }

  QCoro::Task<> _load(bool force = false);
  QCoro::Task<> _refresh();
  void _retry();
  QCoro::Task<> _loadMoreMovements();
  QCoro::Task<> _edit();
  QCoro::Task<> _openStockForm();
  QCoro::Task<> _executeStockOperation(ProductStockFormData data, Product product);
  QCoro::Task<ProductFormSubmitResult> _updateProduct(ProductFormData data, Product product);
  void _showMessage(const QString& text);

  // Test seam: replaces the stock form (answers what the user would enter).
  using StockFormOpener = std::function<QCoro::Task<std::optional<ProductStockFormData>>(
      QWidget* context, std::optional<double> currentStock, QString productName)>;
  void setStockFormOpener(StockFormOpener opener) { stockForm_ = std::move(opener); }

 signals:
  // Every message the page shows.
  void messageShown(const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void attach();
  void render();
  void renderHeader();
  void _scheduleInitialLoad();
  void _scheduleLoad();
  QCoro::Task<> _loadInventory(bool force, QString productId);
  QCoro::Task<> _synchronizeCatalog();
  std::optional<QString> normalizedRole() const;
  bool loadsStock() const;

  QString productId_;
  StockFormOpener stockForm_;
  QPointer<ProviderContainer> container_;
  std::shared_ptr<ProductDetailNotifier> detail_;
  std::shared_ptr<ProductInventoryNotifier> inventory_;
  std::shared_ptr<SessionNotifier> session_;
  ProviderSubscription<std::shared_ptr<ProductDetailNotifier>> detailSubscription_;
  ProviderSubscription<std::shared_ptr<ProductInventoryNotifier>> inventorySubscription_;
  ProviderSubscription<std::shared_ptr<SessionNotifier>> sessionSubscription_;
  bool attached_ = false;

  AppMobileAppBar* appBar_;
  QStackedWidget* body_;
  QWidget* loading_;
  QWidget* error_;
  QLabel* errorMessage_;
  ProductDetailContent* content_;
  QToolButton* stockAction_;
  QToolButton* editAction_;
};

// The body of the page while a product is held: a thin progress bar while
// either state refreshes, the section navigation and the chosen section.
class ProductDetailContent : public QWidget {
  Q_OBJECT

 public:
  struct Actions {
    std::function<QCoro::Task<>()> refresh;
    std::function<void()> edit;
    std::function<void()> changeStock;
    std::function<void()> loadMoreMovements;
  };

  explicit ProductDetailContent(Actions actions, QWidget* parent = nullptr);

  void render(const ProductDetailState& detail, const ProductInventoryState& inventory, bool loadsStock,
              const std::optional<QString>& normalizedRole);
  int selectedSection() const { return selected_; }
  void _selectSection(int index);
  bool isCompactNavigation() const { return compact_; }
  // The compact buttons in two rows: a window too narrow for the four in one.
  bool isStackedNavigation() const { return stacked_; }

  ProductInformationView* informationView() const { return information_; }
  ProductInventoryView* inventoryView() const { return inventory_; }
  ProductMovementsView* movementsView() const { return movements_; }
  QWidget* currentSection() const;
  QProgressBar* progressBar() const { return progress_; }
  QPushButton* sectionButton(int index) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void layoutNavigation();
  // Whether the compact buttons need two rows at the band's width.
  bool needsStackedNavigation() const;

  int selected_ = 0;
  bool compact_ = false;
  bool stacked_ = false;
  QProgressBar* progress_;
  QWidget* navigation_;
  QScrollArea* navigationScroll_;
  QWidget* navigationRow_;
  QList<QPushButton*> buttons_;
  QStackedWidget* sections_;
  ProductInformationView* information_;
  ProductInventoryView* inventory_;
  ProductMovementsView* movements_;
};

}  // namespace tallora
