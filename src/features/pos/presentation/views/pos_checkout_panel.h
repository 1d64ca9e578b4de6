#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/presentation/notifiers/pos_checkout_notifier.h"
#include "features/pos/presentation/notifiers/pos_notifier.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace tallora {

class ErrorCard;
class PosCheckoutTabs;
class PosPaymentConfiguration;
class ProgressRing;

// The right column of the desktop point of sale: the server's totals for the
// sale and, behind a second tab, its payment configuration; the quote's
// progress and errors; and the checkout button with the amount to invoice.
// Once the sale has its invoice the whole column shows that invoice instead.
class PosCheckoutPanel : public QWidget {
  Q_OBJECT

 public:
  explicit PosCheckoutPanel(QWidget* parent = nullptr);

  QPushButton* checkoutButton() const { return checkout_; }
  PosCheckoutTabs* tabs() const { return tabs_; }
  PosPaymentConfiguration* paymentConfiguration() const { return configuration_; }
  bool showsCompletedInvoice() const;
  QString completedMessage() const;
  // The fields of the invoice's face, label then value.
  QList<QPair<QString, QString>> completedFields() const { return completedFields_; }
  QPushButton* newSaleButton() const { return newSale_; }
  // The totals shown, label then value text.
  QList<QPair<QString, QString>> totals() const;
  QString saleError() const;
  QString checkoutError() const;

  void checkout();

  // "$12.50"; an absent amount as "—".
  static QString money(std::optional<double> amount);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  static QCoro::Task<> runCheckout(QPointer<PosCheckoutPanel> self);
  void render();
  void showQuote(const std::optional<InvoiceQuote>& quote);
  // Built once: the rows are the same for every quote, and making them (with
  // their fonts) anew for each quote held up the first one by a frame or two.
  void buildTotalsRows();
  void showCompleted(const Invoice& invoice);
  void clearCompletedFields();
  void newSale();

  ProviderContainer* container_ = nullptr;
  ProviderSubscription<std::shared_ptr<PosNotifier>> saleSubscription_;
  ProviderSubscription<std::shared_ptr<PosCheckoutNotifier>> checkoutSubscription_;
  QStackedWidget* faces_;
  QWidget* sale_;
  QWidget* completed_;
  QLabel* completedMessage_;
  QVBoxLayout* resultFields_;
  QPushButton* newSale_;
  QProgressBar* quoting_;
  ErrorCard* saleError_;
  PosCheckoutTabs* tabs_;
  PosPaymentConfiguration* configuration_;
  QStackedWidget* summary_;
  QWidget* empty_;
  QWidget* values_;
  QVBoxLayout* valuesLayout_;
  ErrorCard* checkoutError_;
  QPushButton* checkout_;
  ProgressRing* checkoutSpinner_;
  QList<QLabel*> amountLabels_;
  // What the totals and the button show now: the sale changes with every
  // scan, and rebuilding an unchanged look would lay the column out again.
  std::optional<InvoiceQuote> shownQuote_;
  bool quoteShown_ = false;
  QString checkoutLook_;
  QList<QPair<QString, QString>> completedFields_;
};

}  // namespace tallora
