#pragma once

#include "core/providers/provider_container.h"
#include "features/pos/presentation/notifiers/pos_checkout_notifier.h"
#include "features/pos/presentation/notifiers/pos_flow_notifier.h"
#include "features/pos/presentation/notifiers/pos_notifier.h"

#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace tallora {

class AmountLabel;

class SwipeToConfirm;

// What the confirmation sheet shows: the quoted total with the number of
// lines, the customer, the totals and payment tabs, a checkout error, and
// "Desliza para facturar", which starts the checkout and closes the sheet.
// Without a quote it only offers the way back. While the sale cannot be
// confirmed (nothing to check out, or a checkout runs) neither the close
// button, the pull on the header nor the swipe respond.
class PosConfirmationStep : public QWidget {
  Q_OBJECT

 public:
  explicit PosConfirmationStep(QWidget* parent = nullptr);

  // "1 producto", "2 productos": the lines, not the units.
  static QString linesText(int lines);
  // "$1.50", or "-$1.50" for an amount taken off.
  static QString amountText(double amount, bool negative);

  bool showsNoQuote() const;
  bool canConfirm() const { return canConfirm_; }
  QString totalText() const;
  QString countText() const;
  QString customerName() const;
  QString identificationText() const;
  // The summary's rows as shown: label and amount.
  QList<QPair<QString, QString>> summaryRows() const;
  QString errorText() const;
  SwipeToConfirm* swipe() const { return swipe_; }
  QToolButton* closeButton() const { return close_; }
  QWidget* hero() const { return hero_; }

 signals:
  void closeRequested();
  void dragStarted();
  void dragMoved(double dy);
  void dragEnded(double velocity);

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void render();
  void confirm();

  ProviderContainer* container_ = nullptr;
  ProviderSubscription<std::shared_ptr<PosNotifier>> saleSubscription_;
  ProviderSubscription<std::shared_ptr<PosFlowNotifier>> flowSubscription_;
  ProviderSubscription<std::shared_ptr<PosCheckoutNotifier>> checkoutSubscription_;
  QStackedWidget* faces_;
  QWidget* hero_;
  QToolButton* close_;
  AmountLabel* total_;
  QLabel* count_;
  QLabel* customer_;
  QLabel* identification_;
  QWidget* summary_;
  // Subtotal, IVA and discount: a row each, its label then its amount.
  QList<QPair<QWidget*, QLabel*>> summaryRows_;
  QScrollArea* scroll_;
  QWidget* errorRow_;
  QToolButton* dismiss_;
  QLabel* error_;
  SwipeToConfirm* swipe_;
  bool canConfirm_ = false;
  // The pull on the header: where it was last, and when.
  bool pulling_ = false;
  double lastY_ = 0;
  double velocity_ = 0;
  qint64 lastMs_ = 0;
};

}  // namespace tallora
