/*
 * Runs the app's printer channel against the host's handler over a real engine messenger and
 * checks which answers and error codes come back. The first test registers a handler over a fake
 * spooler, which fixes the outcome of each print, and then removes the engine. Outside Windows, a
 * second test sends a whole invoice through PosPrinterService to a CUPS queue and compares the
 * bytes received.
 */
#include "core/storage/preferences_service.h"
#include "features/billing/invoice/application/printing/pos_esc_ticket.h"
#include "features/billing/invoice/application/printing/pos_printer_service.h"
#include "features/billing/invoice/printing/host_pos_printer_channel.h"
#include "host/platform/print_spooler.h"
#include "host/printer/pos_printer_channel.h"
#include "support/await_task.h"
#include "support/started_host_app.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include "support/cups_raw_queue.h"
#endif

namespace tallora {
namespace {

using testing::awaitTask;
using testing::StartedApp;
using testing::startedBinding;

// Whatever a channel call failed with, as "CODE message".
template <typename T>
QString channelFailure(QCoro::Task<T> task) {
  // awaitTask() rethrows what the task threw. Only channel errors become text here; any other
  // exception goes on and fails the test.
  try {
    awaitTask(std::move(task));
    return QStringLiteral("ok");
  } catch (const PosPrinterChannelError& error) {
    return error.code() + u' ' + error.message();
  }
}

// A spooler that lists one printer and takes only part of any ticket.
class ShortWriteSpooler final : public host::PrintSpooler {
  class Job final : public host::RawPrintJob {
   public:
    bool start(const QString&) override { return true; }
    // Reports one byte fewer than it was given: 7 for the 8 bytes of "\x1b@ticket". Since start()
    // and finish() succeed, the short count is what makes the print fail.
    std::optional<qint64> write(const QByteArray& bytes) override { return bytes.size() - 1; }
    bool finish() override { return true; }
    void cancel() override {}
  };

 public:
  // open() accepts whatever name it gets, so the refusal of "Otra" has to come from this list.
  QStringList printerNames() override { return {QStringLiteral("Caja")}; }
  std::unique_ptr<host::RawPrintJob> open(const QString&) override { return std::make_unique<Job>(); }
};

TEST(HostPosPrinterChannel, CarriesTheHostsAnswersAndNotImplementedWithoutAHost) {
  StartedApp app;
  ASSERT_TRUE(app.started);
  HostPosPrinterChannel channel(startedBinding()->messageSender());
  // Nothing registered on the engine yet.
  EXPECT_EQ(channelFailure(channel.listPrinters()),
            "NOT_IMPLEMENTED La impresión de tickets no está disponible.");

  // Shared with the handler, whose copy keeps the spooler alive for as long as the handler stays
  // registered.
  auto spooler = std::make_shared<ShortWriteSpooler>();
  // The channel object is a temporary; the handler stays with the engine's messenger after it is
  // gone.
  host::MethodChannel(app.engine->messenger(), host::kPosPrinterChannel)
      .setMethodCallHandler([spooler](const host::MethodCall& call, std::unique_ptr<host::MethodResult> result) {
        host::HandlePrinterMethodCall(*spooler, call, std::move(result));
      });
  const QVariant printers = awaitTask(channel.listPrinters());
  // The spooler knows printers by name alone, so the same text serves as both id and name.
  EXPECT_EQ(printers, QVariant(QVariantList{QVariantMap{{"id", "Caja"}, {"name", "Caja"}}}));
  EXPECT_EQ(channelFailure(channel.printBytes(QStringLiteral("Caja"), QByteArrayLiteral("\x1b@ticket"))),
            "PRINT_FAILED Windows no pudo enviar el ticket a la impresora.");
  EXPECT_EQ(channelFailure(channel.printBytes(QStringLiteral("Otra"), QByteArrayLiteral("x"))),
            "PRINTER_UNAVAILABLE La impresora no esta disponible.");

  // The channel outlives the engine: once it is gone, nobody answers.
  app.engine.reset();
  EXPECT_EQ(channelFailure(channel.listPrinters()),
            "NOT_IMPLEMENTED La impresión de tickets no está disponible.");
}

#if !defined(_WIN32)
// The app's receipt-printer service through the host's printer channel to a
// raw queue of a private CUPS daemon (tests/host/run_with_cups.sh).
using testing::CupsRawPrinting;

TEST_F(CupsRawPrinting, TheAppsPrinterServicePrintsThroughTheHostsChannel) {
  QTemporaryDir prefsDir;
  // The service has to be installed before instance() is used, and its preferences live in a
  // temporary folder so that the run leaves none behind.
  PosPrinterService::install(std::make_shared<PreferencesServiceImpl>(prefsDir.filePath(QStringLiteral("p.ini"))),
                             nullptr);
  StartedApp app;
  ASSERT_TRUE(app.started);
  // What the host window registers on its engine.
  host::RegisterPosPrinterChannel(app.engine->messenger());
  PosPrinterService& service = PosPrinterService::instance();

  const QList<PosPrinterDevice> devices = awaitTask(service.discover());
  // Looks for the one queue rather than comparing the whole list, so further queues would not
  // matter.
  EXPECT_TRUE(devices.contains(PosPrinterDevice{kQueue, kQueue}));

  // The width of 58 must match the one given to PosEscTicket::build() below, or the two tickets
  // compared would differ.
  const PosPrinterSettings settings{{kQueue, QStringLiteral("Caja 1")}, 58, true};
  Invoice invoice;
  invoice.id = QStringLiteral("inv-7");
  invoice.sequential = QStringLiteral("001-001-000000007");
  invoice.emissionDate = QDateTime(QDate(2026, 3, 14), QTime(9, 30));
  invoice.totalValue = 3.36;
  const QList<PosItem> lines{{QStringLiteral("p1"), QStringLiteral("Café de año"), {}, {}, 2, 1.5}};
  const PosTicketContext context;
  awaitTask(service.printInvoice(invoice, lines, settings, context));
  // The print call can return before the queue has passed the job on, so the bytes are read after
  // this wait.
  ASSERT_TRUE(waitForJob()) << "the queue never sent the job";
  // Compared as hexadecimal so that a difference in control bytes is readable in the failure.
  EXPECT_EQ(received().toHex(' '), PosEscTicket::build(true, invoice, lines, 58, context).toHex(' '));

  // The host's refusal reaches the app with its code and message.
  HostPosPrinterChannel channel(startedBinding()->messageSender());
  EXPECT_EQ(channelFailure(channel.printBytes(QStringLiteral("sin-cola"), QByteArrayLiteral("x"))),
            "PRINTER_UNAVAILABLE La impresora no esta disponible.");
}
#endif

}  // namespace
}  // namespace tallora
