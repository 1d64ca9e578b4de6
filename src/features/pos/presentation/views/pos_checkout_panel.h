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
class QTabWidget;
class QVBoxLayout;

namespace tallora {

// The right column of the desktop point of sale: the server's totals for the
// sale, the quote's progress and errors, and the checkout button with the
// amount to invoice.
class PosCheckoutPanel : public QWidget {
  Q_OBJECT

 public:
  explicit PosCheckoutPanel(QWidget* parent = nullptr);

  QPushButton* checkoutButton() const { return checkout_; }
  QTabWidget* tabs() const { return tabs_; }
  // The totals shown, label then value text.
  QList<QPair<QString, QString>> totals() const { return totals_; }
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

  ProviderContainer* container_ = nullptr;
  ProviderSubscription<std::shared_ptr<PosNotifier>> saleSubscription_;
  ProviderSubscription<std::shared_ptr<PosCheckoutNotifier>> checkoutSubscription_;
  QProgressBar* quoting_;
  QLabel* saleError_;
  QTabWidget* tabs_;
  QStackedWidget* summary_;
  QWidget* empty_;
  QWidget* values_;
  QVBoxLayout* valuesLayout_;
  QLabel* checkoutError_;
  QPushButton* checkout_;
  QList<QPair<QString, QString>> totals_;
};

}  // namespace tallora
