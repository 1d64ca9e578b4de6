#pragma once

#include "features/billing/invoice/application/printing/pos_auto_print.h"
#include "features/billing/invoice/application/printing/pos_ticket_context.h"
#include "features/billing/invoice/domain/entities/invoice.h"
#include "features/billing/invoice/domain/entities/pos_item.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace tallora {

class AmountLabel;

class PosAnimatedSuccessCheck;
class PosReceiptAction;
class PosPrintSnackBars;
class ProviderContainer;

// The sale just invoiced, in place of the desktop columns: the check, whether
// the electronic emission is still pending, the total, the receipt's actions
// (open the invoice, print the ticket, share the document) when the invoice
// has an access key, and "Nueva venta", which has the keyboard focus. The
// first time an invoice is on screen its ticket prints by itself when
// automatic printing is on: once per invoice id for the whole run.
class PosInvoiceSuccess : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 460;
  static constexpr int kNewSaleHeight = 54;

  explicit PosInvoiceSuccess(QWidget* parent = nullptr);

  void display(const Invoice& invoice);
  const std::optional<Invoice>& invoice() const { return invoice_; }

  // Status "CREADO" (any case, blanks around): saved, emission still pending.
  static bool isPendingEmission(const Invoice& invoice);
  // "$" and the amount with two decimals and a point, without grouping.
  static QString totalText(double amount);

  QString title() const;
  QString message() const;
  QString total() const { return total_; }
  bool offersReceiptActions() const;
  PosAnimatedSuccessCheck* check() const { return check_; }
  PosReceiptAction* viewAction() const { return view_; }
  PosReceiptAction* printAction() const { return print_; }
  PosReceiptAction* shareAction() const { return share_; }
  QPushButton* newSaleButton() const { return newSale_; }
  // The next sale has started: the snack bars of this sale's printing leave
  // the window (the printing itself goes on).
  void endSale();

 signals:
  // "Nueva venta": whoever placed the view starts the next sale.
  void newSaleRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  ProviderContainer* container() const;
  // The invoiced sale's lines and the parties its ticket prints, read now.
  QList<PosItem> saleLines() const;
  PosTicketContext ticketContext() const;
  void scheduleAutoPrint();
  void openInvoice();
  void printTicket();
  void shareReceipt();
  std::shared_ptr<PosPrintSnackBars> printingBars();

  std::optional<Invoice> invoice_;
  QString total_;
  bool autoPrintPending_ = false;
  PosAutoPrintGate autoPrint_;
  // This sale's printing, kept until it ends: its last snack bar may outlive the print.
  std::vector<std::shared_ptr<PosPrintSnackBars>> printing_;
  PosAnimatedSuccessCheck* check_;
  QLabel* title_;
  QLabel* message_;
  AmountLabel* amount_;
  QWidget* receiptActions_;
  PosReceiptAction* view_;
  PosReceiptAction* print_;
  PosReceiptAction* share_;
  QPushButton* newSale_;
};

}  // namespace tallora
