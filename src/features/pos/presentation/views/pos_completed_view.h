#pragma once

#include "core/providers/provider_container.h"
#include "features/billing/invoice/application/printing/pos_auto_print.h"
#include "features/billing/invoice/application/printing/pos_ticket_context.h"
#include "features/billing/invoice/domain/entities/invoice.h"
#include "features/billing/invoice/domain/entities/pos_item.h"
#include "features/pos/presentation/notifiers/pos_checkout_notifier.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace tallora {

class AmountLabel;

class PosCompletedSuccessCheck;
class PosPrintSnackBars;

// The narrow sale's last step: the invoice just made (pending or issued), its
// number and total, its ticket printed once by itself when automatic printing
// is on, the rows to open, print and share it (when it has an access key) and
// "Nueva venta". Opening the invoice first runs the view's new-sale action,
// so the sale is closed and coming back finds the customer step.
class PosCompletedView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 460;

  explicit PosCompletedView(QWidget* parent = nullptr);

  // What "Nueva venta" (and "Ver comprobante" before it opens the invoice) runs.
  void setNewSaleAction(std::function<void()> action) { newSale_ = std::move(action); }

  // Shows `invoice`; the view follows the checkout's invoice by itself.
  void display(const Invoice& invoice);
  const std::optional<Invoice>& invoice() const { return invoice_; }
  QString title() const;
  // The pending text, or empty.
  QString pendingText() const;
  QString sequentialText() const;
  QString totalText() const;
  bool offersInvoiceActions() const;
  QPushButton* viewButton() const { return view_; }
  QPushButton* printButton() const { return print_; }
  QPushButton* shareButton() const { return share_; }
  QPushButton* newSaleButton() const { return newSaleButton_; }
  PosCompletedSuccessCheck* successCheck() const { return check_; }
  // The one-time word that automatic printing found no printer, or empty.
  QString printerNotice() const;
  // The sale left by an earlier run that turned out invoiced, or empty.
  QString resolvedNotice() const;

  void openInvoice();

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void render();
  // The printer notice's words and its link, in the colours of the theme shown.
  void showPrinterNotice();
  QList<PosItem> saleLines() const;
  PosTicketContext ticketContext() const;
  std::shared_ptr<PosPrintSnackBars> printingBars();
  void printTicket();
  void shareReceipt();

  ProviderContainer* container_ = nullptr;
  ProviderSubscription<std::shared_ptr<PosCheckoutNotifier>> subscription_;
  std::function<void()> newSale_;
  std::optional<Invoice> invoice_;
  PosAutoPrintGate autoPrint_;
  std::vector<std::shared_ptr<PosPrintSnackBars>> printing_;
  QWidget* column_;
  PosCompletedSuccessCheck* check_;
  QLabel* title_;
  QLabel* pending_;
  QLabel* sequential_;
  AmountLabel* total_;
  QLabel* printerNotice_;
  QString printerMessage_;
  QLabel* resolved_;
  QWidget* actions_;
  QPushButton* view_;
  QPushButton* print_;
  QPushButton* share_;
  QPushButton* newSaleButton_;
};

}  // namespace tallora
