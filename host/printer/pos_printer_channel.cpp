/*
 * Serves the printer method channel: a call is routed by method name, and its result is answered
 * once, before the handler returns. Listing and printing use a spooler created for that call.
 * Printing checks the arguments, then the printer name, then takes one job through start, write
 * and finish, returning at the first step that fails.
 */
#include "host/printer/pos_printer_channel.h"

#include "host/platform/print_spooler.h"

#include <QVariantList>
#include <QVariantMap>

namespace tallora::host {
namespace {

void listPrinters(PrintSpooler& spooler, MethodResult& result) {
  QVariantList printers;
  // The id repeats the name because printBytes finds the printer by comparing printerId with these
  // same names.
  for (const QString& name : spooler.printerNames()) printers << QVariantMap{{"id", name}, {"name", name}};
  result.success(printers);
}

void printBytes(PrintSpooler& spooler, const QVariant& arguments, MethodResult& result) {
  if (arguments.typeId() != QMetaType::QVariantMap) {
    result.error(QStringLiteral("INVALID_ARGUMENTS"), QStringLiteral("Ticket invalido."));
    return;
  }
  const QVariantMap map = arguments.toMap();
  const QVariant printerId = map.value(QStringLiteral("printerId"));
  const QVariant bytes = map.value(QStringLiteral("bytes"));
  // The types must match exactly and nothing is converted, so a numeric printerId is refused, and
  // so is a missing key, which yields an invalid QVariant.
  if (printerId.typeId() != QMetaType::QString || bytes.typeId() != QMetaType::QByteArray) {
    result.error(QStringLiteral("INVALID_ARGUMENTS"), QStringLiteral("Impresora o ticket invalido."));
    return;
  }
  const QString name = printerId.toString();
  const QByteArray ticket = bytes.toByteArray();
  // Only a printer the system lists is opened: the id comes from the app.
  std::unique_ptr<RawPrintJob> job = spooler.printerNames().contains(name) ? spooler.open(name) : nullptr;
  if (!job) {
    result.error(QStringLiteral("PRINTER_UNAVAILABLE"), QStringLiteral("La impresora no esta disponible."));
    return;
  }
  const auto failed = [&result] {
    result.error(QStringLiteral("PRINT_FAILED"), QStringLiteral("Windows no pudo enviar el ticket a la impresora."));
  };
  // A failed start can leave a document open without a page, so the job is cancelled here too.
  if (!job->start(kRawJobName)) {
    job->cancel();
    failed();
    return;
  }
  const std::optional<qint64> written = job->write(ticket);
  // If 480 of 500 bytes are accepted, that counts as a failure just like having no count at all.
  if (!written || *written != ticket.size()) {
    // A truncated ticket must not print: the app reports the failure and a
    // retry would print a second copy.
    job->cancel();
    failed();
    return;
  }
  if (!job->finish()) {
    failed();
    return;
  }
  result.success(true);
}

}  // namespace

void HandlePrinterMethodCall(PrintSpooler& spooler, const MethodCall& call, std::unique_ptr<MethodResult> result) {
  if (call.method == QLatin1String("listPrinters")) {
    listPrinters(spooler, *result);
  } else if (call.method == QLatin1String("printBytes")) {
    printBytes(spooler, call.arguments, *result);
  } else {
    result->notImplemented();
  }
}

void HandlePrinterMethodCall(const MethodCall& call, std::unique_ptr<MethodResult> result) {
  const std::unique_ptr<PrintSpooler> spooler = createPrintSpooler();
  HandlePrinterMethodCall(*spooler, call, std::move(result));
}

void RegisterPosPrinterChannel(BinaryMessenger& messenger) {
  MethodChannel(messenger, kPosPrinterChannel)
      .setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodResult> result) {
        HandlePrinterMethodCall(call, std::move(result));
      });
}

}  // namespace tallora::host
