#pragma once

#include "core/providers/provider_container.h"
#include "features/customer/domain/entities/customer.h"
#include "features/customer/presentation/notifiers/customers_notifier.h"

#include <QCoroTask>
#include <QLabel>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

#include <memory>
#include <optional>

class QPushButton;

namespace tallora {

class AppMobileAppBar;

class CustomersDesktopView;
class CustomersMobileView;

// The screen of "/customers": the company's customers one server page at a
// time, through the shared customer list. It shows the loading, error or
// empty content, or the list, and opens the customer form and the delete
// confirmation; nothing starts while the list is busy.
class CustomersPage : public QWidget {
  Q_OBJECT

 public:
  explicit CustomersPage(QWidget* parent = nullptr);

  CustomersDesktopView* desktopView() const { return desktop_; }
  CustomersMobileView* mobileView() const { return mobile_; }
  QPushButton* createButton() const { return fab_; }
  bool isNarrow() const;
  QWidget* currentContent() const { return stack_->currentWidget(); }

  void createCustomer();
  void editCustomer(const Customer& customer);
  void deleteCustomer(const Customer& customer);

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static QCoro::Task<> openForm(QPointer<CustomersPage> self, std::optional<Customer> customer);
  static QCoro::Task<> openDelete(QPointer<CustomersPage> self, Customer customer);
  void attach();
  void render();
  bool isBusy() const;
  void placeCreateButton();
  void setCreateExtended(bool extended);
  void searchFor(const QString& text);
  void reclaimSearch();
  void renderNarrowTitle();

  std::shared_ptr<CustomersNotifier> customers_;
  ProviderSubscription<std::shared_ptr<CustomersNotifier>> subscription_;
  QStackedWidget* stack_;
  QWidget* loading_;
  QWidget* error_;
  QWidget* empty_;
  QLabel* errorMessage_ = nullptr;
  CustomersDesktopView* desktop_ = nullptr;
  CustomersMobileView* mobile_ = nullptr;
  AppMobileAppBar* narrowTitle_;
  QPushButton* fab_;
  // What the user searched on this page. The list is shared with the point of
  // sale's customer lookup, so the page searches this again when it is shown.
  QString query_;
  bool fabExtended_ = true;
  int lastScroll_ = 0;
};

}  // namespace tallora
