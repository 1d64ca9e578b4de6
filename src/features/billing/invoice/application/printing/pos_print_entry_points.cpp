/*
 * Carries a print from a screen to the printer: reads the saved settings, shows progress, hands
 * the job to PosPrinterService or PdfPrintingService and reports the outcome as a snack bar. The
 * screen may go while a coroutine is suspended, so isShown() is asked again before feedback is
 * touched after an await; a job already handed over is not recalled. A failed print ends as a
 * message, while a failure of service.load() reaches the caller. autoPrintPosInvoice passes its
 * gate and the stored preference, then joins the path of a manual invoice print.
 */
#include "features/billing/invoice/application/printing/pos_print_entry_points.h"

#include "core/async/settle.h"
#include "features/billing/invoice/application/printing/pdf_printing_service.h"
#include "features/billing/invoice/application/printing/pos_printer_error_text.h"
#include "features/billing/invoice/application/printing/pos_printer_service.h"

namespace tallora {
namespace {

const QString kConfigure = QStringLiteral("Configura una impresora antes de imprimir.");

// A coroutine, so that a failure to build the bytes is kept like one to print them.
QCoro::Task<> printBuilt(PosPrinterService& service, PosTicketBytesBuilder build, PosPrinterSettings settings) {
  QByteArray bytes = build(settings.paperWidth, settings.autoCut);
  co_await service.printDocument(std::move(bytes), settings);
}

}  // namespace

// `service` is held by reference across the awaits and must outlive the task; the other arguments
// are taken by value and live in the coroutine's frame.
QCoro::Task<> printConfiguredPosInvoice(std::shared_ptr<PosPrintFeedback> feedback, PosPrinterService& service,
                                        Invoice invoice, QList<PosItem> items, PosTicketContext context) {
  const std::optional<PosPrinterSettings> settings = co_await service.load();
  if (!feedback->isShown()) co_return;
  if (!settings) {
    // Nothing of this print is on screen yet, so there is no progress bar to replace.
    feedback->showConfigurationRequired(kConfigure, false);
    co_return;
  }
  const QString printer = settings->device.name;
  feedback->showProgress(QStringLiteral("Enviando ticket a ") + printer + QStringLiteral("…"));
  // settle() hands the exception back as a value, so one isShown() check covers both outcomes.
  const std::exception_ptr failure =
      co_await settle(service.printInvoice(std::move(invoice), std::move(items), *settings, std::move(context)));
  if (!feedback->isShown()) co_return;
  if (failure) {
    // `true` takes the progress bar away, which would otherwise hold this message back.
    feedback->showConfigurationRequired(cleanPosPrinterError(failure), true);
  } else {
    feedback->showSuccess(QStringLiteral("Ticket enviado a ") + printer + QLatin1Char('.'));
  }
}

QCoro::Task<> printConfiguredPosDocument(std::shared_ptr<PosPrintFeedback> feedback, PosPrinterService& service,
                                         PosTicketBytesBuilder build, QString label) {
  const std::optional<PosPrinterSettings> settings = co_await service.load();
  if (!feedback->isShown()) co_return;
  if (!settings) {
    feedback->showConfigurationRequired(kConfigure, false);
    co_return;
  }
  const QString printer = settings->device.name;
  feedback->showProgress(QStringLiteral("Enviando ") + label + QStringLiteral(" a ") + printer + QStringLiteral("…"));
  // The builder runs inside the settled task, so an exception it throws lands in `failure` too.
  const std::exception_ptr failure = co_await settle(printBuilt(service, std::move(build), *settings));
  if (!feedback->isShown()) co_return;
  if (failure) {
    feedback->showConfigurationRequired(cleanPosPrinterError(failure), true);
  } else {
    feedback->showSuccess(label + QStringLiteral(" enviado a ") + printer + QLatin1Char('.'));
  }
}

// False stands for no matching printer, a refused job or any exception alike, so the caller falls
// back to the dialog in each case.
QCoro::Task<bool> _directPrint(PdfPrintingService& pdf, QByteArray bytes, QString fileName, QString configuredName) {
  try {
    const std::optional<SystemPrinter> printer = matchSystemPrinter(pdf.printers(), configuredName);
    if (!printer) co_return false;
    const bool printed = co_await pdf.printDirect(std::move(bytes), std::move(fileName), *printer);
    co_return printed;
  } catch (...) {
    co_return false;
  }
}

QCoro::Task<bool> printConfiguredPdf(std::shared_ptr<PosPrintFeedback> feedback, PosPrinterService& service,
                                     PdfPrintingService& pdf, QString fileName, QString label, PdfBytesLoader loader) {
  const std::optional<PosPrinterSettings> settings = co_await service.load();
  if (!feedback->isShown()) co_return false;
  if (!settings) {
    feedback->showConfigurationRequired(kConfigure, false);
    co_return false;
  }
  const QString printer = settings->device.name;
  feedback->showProgress(QStringLiteral("Imprimiendo ") + label + QStringLiteral("…"));
  std::exception_ptr failure;
  try {
    const QByteArray bytes = co_await loader();
    if (!feedback->isShown()) co_return false;
    // `bytes` and `fileName` are copied rather than moved, because the dialog below needs them
    // when this answers false.
    const bool direct = co_await _directPrint(pdf, bytes, fileName, printer);
    // With the screen gone no dialog can be opened, but a job that did reach the printer still
    // counts as printed.
    if (!feedback->isShown()) co_return direct;
    if (direct) {
      feedback->showSuccess(label + QStringLiteral(" enviado a ") + printer + QLatin1Char('.'));
      co_return true;
    }
    feedback->hideCurrent();
    // What the user does in the dialog is not looked at: having shown it gives true.
    co_await pdf.showPrintDialog(feedback->screen(), bytes, fileName);
    co_return true;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!feedback->isShown()) co_return false;
  feedback->showConfigurationRequired(cleanPosPrinterError(failure), true);
  co_return false;
}

// QCoro tasks start running at the call, so the gate is asked before control returns to the
// caller.
QCoro::Task<> autoPrintPosInvoice(std::shared_ptr<PosPrintFeedback> feedback, PosPrinterService& service,
                                  PosAutoPrintGate& gate, Invoice invoice, QList<PosItem> items,
                                  PosTicketContext context) {
  // Marked before the preference is read: an invoice shown while automatic
  // printing was off never prints by itself later.
  if (!gate.schedule(invoice.id)) co_return;
  const bool enabled = co_await service.loadAutoPrint();
  if (!enabled || !feedback->isShown()) co_return;
  co_await printConfiguredPosInvoice(std::move(feedback), service, std::move(invoice), std::move(items),
                                     std::move(context));
}

}  // namespace tallora
