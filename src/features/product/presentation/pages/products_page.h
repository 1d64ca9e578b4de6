#pragma once

#include "core/providers/provider_container.h"
#include "features/product/domain/entities/product.h"
#include "features/product/presentation/notifiers/products_notifier.h"
#include "features/product/presentation/state/product_form_data.h"
#include "features/product/presentation/widgets/product_establishment_mobile_selector.h"
#include "features/taxpayer/presentation/notifiers/establishments_notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QPushButton;
class QToolButton;

namespace tallora {

class AppMobileAppBar;
class DesktopTableSearchField;
class ProductsContent;
class RoleGated;
class SessionNotifier;

// The screen of "/products": the catalogue of the selected establishment,
// searched, paged, created and deleted through the shared product list. The
// establishment is the one the whole app shares with the point of sale. On
// the desktop its actions sit in the title bar; on a phone below 700 wide it
// has its own header. Cashiers see the list but cannot create or change.
class ProductsPage : public QWidget {
  Q_OBJECT

 public:
  explicit ProductsPage(QWidget* parent = nullptr);
  ~ProductsPage() override;

  ProductsContent* content() const { return content_; }
  DesktopTableSearchField* searchField() const { return search_; }
  QToolButton* establishmentButton() const { return establishmentButton_; }
  // "Nuevo producto", or none for a cashier.
  QPushButton* createButton() const;
  // The narrow header's "Crear producto", or none for a cashier.
  QToolButton* narrowCreateButton() const;
  AppMobileAppBar* appBar() const { return appBar_; }
  bool isNarrow() const;
  // The last message shown to the user.
  QString lastMessage() const { return lastMessage_; }
  ProductEstablishmentMobileSelector* establishmentSelector() const { return selector_; }

  void create();
  void deleteProduct(const ProductSummary& product);
  void openProduct(const ProductSummary& product);
  void search(const std::optional<QString>& text);
  void clearSearch();
  void selectEstablishment(const Establishment& establishment);
  void refreshEstablishments();
  void showEstablishmentSelector();

 signals:
  void productOpened(const QString& productId);
  void messageShown(const QString& message);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> initialize(QPointer<ProductsPage> self);
  static QCoro::Task<> runCreate(QPointer<ProductsPage> self);
  static QCoro::Task<> runDelete(QPointer<ProductsPage> self, ProductSummary product);
  static QCoro::Task<> runSelectEstablishment(QPointer<ProductsPage> self, QString establishmentId);
  static QCoro::Task<> runRefreshEstablishments(QPointer<ProductsPage> self);
  static QCoro::Task<ProductFormSubmitResult> submitCreate(std::shared_ptr<ProductsNotifier> products,
                                                           QString establishmentId, ProductFormData data);
  static QCoro::Task<std::optional<QString>> deleteAction(std::shared_ptr<ProductsNotifier> products,
                                                          QString productId);
  void attach();
  void render();
  void renderEstablishmentButton(QToolButton* button, bool enabled, bool selected);
  void registerActions();
  void showMessage(const QString& message);
  std::optional<QString> selectedEstablishmentId() const;
  bool mayManage() const;
  bool createEnabled() const;
  void flushPendingSearch();
  QToolButton* makeEstablishmentButton();

  ProviderContainer* container_ = nullptr;
  std::shared_ptr<ProductsNotifier> products_;
  std::shared_ptr<EstablishmentsNotifier> establishments_;
  std::shared_ptr<SessionNotifier> session_;
  ProviderSubscription<std::shared_ptr<ProductsNotifier>> productsSubscription_;
  ProviderSubscription<std::shared_ptr<EstablishmentsNotifier>> establishmentsSubscription_;
  ProviderSubscription<std::shared_ptr<SessionNotifier>> sessionSubscription_;
  ProductsContent* content_;
  DesktopTableSearchField* search_;
  QToolButton* establishmentButton_;
  RoleGated* createGate_;
  AppMobileAppBar* appBar_ = nullptr;
  QToolButton* narrowEstablishmentButton_ = nullptr;
  RoleGated* narrowCreateGate_ = nullptr;
  QPointer<ProductEstablishmentMobileSelector> selector_;
  // Text typed while a list request ran, searched once it ends.
  std::optional<std::optional<QString>> pendingSearch_;
  // What the user searched on this page. The list is shared with the point of
  // sale's product search, so the page searches this again when it is shown.
  std::optional<QString> query_;
  void reclaimSearch();
  // A creation is under way (its form's catalogues loading, or the form
  // open): another press of "create" opens nothing more.
  bool creating_ = false;
  bool actionsScheduled_ = false;
  bool actionsRegistered_ = false;
  bool lastNarrow_ = false;
  QString lastMessage_;
};

}  // namespace tallora
