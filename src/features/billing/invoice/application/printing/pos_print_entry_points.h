#pragma once

#include "features/billing/invoice/application/printing/pos_auto_print.h"
#include "features/billing/invoice/application/printing/pos_ticket_context.h"
#include "features/billing/invoice/domain/entities/invoice.h"
#include "features/billing/invoice/domain/entities/pos_item.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>

class QWidget;

#include <functional>
#include <memory>

namespace tallora {

class PdfPrintingService;
class PosPrinterService;

// What a printing screen shows: its snack bars. A screen without a snack-bar
// host shows nothing and printing still runs.
class PosPrintFeedback {
 public:
  virtual ~PosPrintFeedback() = default;
  // False once the calling screen is gone.
  virtual bool isShown() const = 0;
  // The screen's widget, the parent of a dialog it opens (null when it has none).
  virtual QWidget* screen() const = 0;
  // A spinner and the text, up to 20 seconds unless replaced; hides the current one.
  virtual void showProgress(const QString& text) = 0;
  // Hides the current snack bar first.
  virtual void showSuccess(const QString& text) = 0;
  // The message with "CONFIGURAR" (to "/settings"), until dismissed;
  // `hideCurrent` false leaves it waiting behind the one on screen.
  virtual void showConfigurationRequired(const QString& message, bool hideCurrent) = 0;
  // Takes the snack bar on screen away.
  virtual void hideCurrent() = 0;
};

// Builds a document ticket from the paper width and the cut flag.
using PosTicketBytesBuilder = std::function<QByteArray(int paperWidth, bool autoCut)>;

// Prints the invoice ticket on the configured receipt printer.
QCoro::Task<> printConfiguredPosInvoice(std::shared_ptr<PosPrintFeedback> feedback, PosPrinterService& service,
                                        Invoice invoice, QList<PosItem> items, PosTicketContext context);
// Prints a related document's ticket; `label` names it ("Ticket de Nota de crédito").
QCoro::Task<> printConfiguredPosDocument(std::shared_ptr<PosPrintFeedback> feedback, PosPrinterService& service,
                                         PosTicketBytesBuilder build, QString label);
// Loads a PDF document's bytes.
using PdfBytesLoader = std::function<QCoro::Task<QByteArray>()>;

// Prints a PDF on the system printer that the configured receipt printer's
// name selects, or else through the system's print dialog. True when it went
// to a printer directly or the dialog was shown; `label` names it ("Factura").
QCoro::Task<bool> printConfiguredPdf(std::shared_ptr<PosPrintFeedback> feedback, PosPrinterService& service,
                                     PdfPrintingService& pdf, QString fileName, QString label, PdfBytesLoader loader);
// Prints the PDF without a dialog on the system printer matched by
// `configuredName` (matchSystemPrinter); false when none matches or it failed.
QCoro::Task<bool> _directPrint(PdfPrintingService& pdf, QByteArray bytes, QString fileName, QString configuredName);

// Prints the invoice by itself once per run when automatic printing is on.
QCoro::Task<> autoPrintPosInvoice(std::shared_ptr<PosPrintFeedback> feedback, PosPrinterService& service,
                                  PosAutoPrintGate& gate, Invoice invoice, QList<PosItem> items,
                                  PosTicketContext context);

}  // namespace tallora
