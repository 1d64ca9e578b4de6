#include "features/pos/presentation/views/pos_checkout_panel.h"
#include "features/pos/presentation/views/pos_customer_panel.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/views/pos_invoice_success.h"
#include "features/pos/presentation/widgets/pos_inline_price.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "features/settings/presentation/notifiers/printing_settings_notifier.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "features/settings/presentation/widgets/expandable_settings_tile.h"
#include "features/settings/presentation/widgets/printing_settings_card.h"
#include "features/settings/presentation/widgets/settings_status_badge.h"
#include "pos/pos_app_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#if !defined(_WIN32)
#include "host/printer/pos_printer_channel.h"
#include "support/cups_raw_queue.h"
#include "support/started_host_app.h"

#include <cups/cups.h>
#endif

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

#if !defined(_WIN32)
// The app over the sandbox whose receipt printer ("Caja 1", 58 mm) is a raw
// queue of a private CUPS daemon (tests/host/run_with_cups.sh), reached as in
// the program: the app's printer service, the host's printer channel on the
// engine, and the host's spooler. The suite's name is the one the CUPS run
// filters on.
class CupsRawPrinting : public CupsRawQueueOn<PosAppFixture> {
 protected:
  void SetUp() override {
    CupsRawQueueOn<PosAppFixture>::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    app = std::make_unique<StartedApp>();
    ASSERT_TRUE(app->started);
    // What the host window registers on its engine.
    host::RegisterPosPrinterChannel(app->engine->messenger());
    const PosPrinterSettings queue{{kQueue, printerSettings.device.name}, printerSettings.paperWidth,
                                   printerSettings.autoCut};
    awaitTask(PosPrinterService::instance().save(queue));
    jobsBefore_ = jobsKnown();
  }

  // The jobs the daemon took on the queue during the test, done or not.
  int jobsOnQueue() const { return jobsKnown() - jobsBefore_; }

  // The settings page through the app's router, its "Impresión" section
  // open once the card has listed the host's printers.
  PrintingSettingsCard* openPrinterCard() {
    router->go(QStringLiteral("/settings"));
    SettingsPage* settings = nullptr;
    if (!waitFor([&] { return (settings = root->findChild<SettingsPage*>()) && settings->isVisible(); })) return nullptr;
    ExpandableSettingsTile* tile = settings->tile(SettingsSection::printing);
    if (!tile->isExpanded()) QTest::mouseClick(tile->header(), Qt::LeftButton);
    auto* card = qobject_cast<PrintingSettingsCard*>(tile->content());
    if (!card || !waitFor([&] { return !card->notifier()->state().loading; })) return nullptr;
    QCoreApplication::processEvents();
    return card;
  }

  QStringList listed(PrintingSettingsCard* card) const {
    QStringList names;
    for (int i = 0; i < card->printerField()->count(); ++i) names << card->printerField()->itemText(i);
    return names;
  }

  // A final consumer's rice, quoted and checked out at the point of sale.
  Invoice sellOneRice() {
    router->go(QStringLiteral("/invoices/new"));
    EXPECT_TRUE(waitFor([&] { return page() != nullptr && page()->isVisible() && flow()->state().isReady(); }));
    QTest::mouseClick(view()->customerPanel()->finalConsumerButton(), Qt::LeftButton);
    clock.advance(350ms);
    EXPECT_TRUE(waitFor([&] { return flow()->state().customer.has_value(); }));
    QLineEdit* code = view()->detailsPanel()->picker()->field();
    code->setFocus();
    QTest::keyClicks(code, QStringLiteral("P0001"));
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_TRUE(waitFor([&] { return view()->detailsPanel()->rows().size() == 1; }));
    quoteNow();
    QTest::mouseClick(view()->checkoutPanel()->checkoutButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return view()->showsSuccess(); })) << checkout()->state().toString().toStdString();
    return checkout()->state().invoice.value_or(Invoice{});
  }

  std::unique_ptr<StartedApp> app;

 private:
  // Earlier tests of the program print to the same queue.
  static int jobsKnown() {
    cups_job_t* jobs = nullptr;
    const QByteArray queue = kQueue.toUtf8();
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 0, CUPS_WHICHJOBS_ALL);
    cupsFreeJobs(count, jobs);
    return count;
  }

  int jobsBefore_ = 0;
};

// One sale from the app's route to the printed ticket and the next sale, on
// the sandbox, through the screens a cashier uses.
TEST_F(CupsRawPrinting, AFinalConsumerSaleIsInvoicedPrintedOnceAndTheNextSaleStartsEmpty) {
  openPointOfSale();
  EXPECT_EQ(router->currentLocation(), "/invoices/new");
  PosCustomerPanel* customer = view()->customerPanel();
  PosInvoiceDetailsPanel* cart = view()->detailsPanel();
  PosCheckoutPanel* totals = view()->checkoutPanel();

  // The final consumer.
  QTest::mouseClick(customer->finalConsumerButton(), Qt::LeftButton);
  clock.advance(350ms);  // the customer search's pause
  ASSERT_TRUE(waitFor([&] { return flow()->state().customer.has_value(); }));
  EXPECT_TRUE(flow()->state().customer->isFinalConsumer());

  // The rice by its code and Enter in the product field.
  QLineEdit* code = cart->picker()->field();
  code->setFocus();
  QTest::keyClicks(code, QStringLiteral("P0001"));
  QTest::keyClick(code, Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return cart->rows().size() == 1; }));
  EXPECT_EQ(draft().items[0].name, "Arroz Flor 2 kg");

  // Its price edited in place.
  PosInlinePrice* price = cart->rows()[0]->price();
  QTest::mouseDClick(price->label(), Qt::LeftButton);
  ASSERT_TRUE(price->isEditing());
  price->editor()->selectAll();
  QTest::keyClicks(price->editor(), QStringLiteral("3,75"));
  QTest::keyClick(price->editor(), Qt::Key_Return);
  EXPECT_EQ(draft().items[0].unitPrice, 3.75);

  // The automatic quote's totals, and the amount on the button.
  EXPECT_EQ(totals->checkoutButton()->text(), "Esperando cotización");
  quoteNow();
  const double total = sale().quote->totalValue;
  EXPECT_GE(total, 3.75);
  const QString amount = QStringLiteral("$") + QString::number(total, 'f', 2);
  EXPECT_EQ(totals->checkoutButton()->text(), QStringLiteral("Facturar ") + amount);
  EXPECT_TRUE(totals->totals().contains(qMakePair(QStringLiteral("Total sin impuestos"), QStringLiteral("$3.75"))));

  // Checked out: the success view with the invoiced total.
  QTest::mouseClick(totals->checkoutButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return view()->showsSuccess(); })) << checkout()->state().toString().toStdString();
  ASSERT_EQ(invoices->invoices().size(), 1);
  const Invoice invoice = *checkout()->state().invoice;
  EXPECT_EQ(success()->title(), "Factura creada");
  EXPECT_EQ(success()->total(), amount);
  EXPECT_TRUE(success()->offersReceiptActions());

  // The queue received the invoice's ticket, by itself: one job, byte for byte.
  ASSERT_TRUE(waitForJob()) << "the queue never sent the job";
  EXPECT_EQ(jobsOnQueue(), 1);
  EXPECT_EQ(received().toHex(' '), expectedTicket(invoice).toHex(' '));
  shoot(QStringLiteral("end-to-end"));

  // Enter on "Nueva venta", which has the focus: an empty draft on the same point.
  ASSERT_EQ(QApplication::focusWidget(), success()->newSaleButton());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(view()->showsSuccess());
  EXPECT_TRUE(draft().items.isEmpty());
  EXPECT_EQ(draft().ptoEmissionId, "ep-m1");
  EXPECT_FALSE(flow()->state().customer);
  EXPECT_FALSE(sale().quote);
  EXPECT_TRUE(cart->rows().isEmpty());
  EXPECT_TRUE(customer->finalConsumerButton()->isVisible());
  EXPECT_EQ(totals->checkoutButton()->text(), "Esperando cotización");
  EXPECT_EQ(jobsOnQueue(), 1);
  EXPECT_EQ(closed(), 1);
  EXPECT_EQ(invoices->invoices().size(), 1);
}

// Two queues on the daemon: the settings card lists both, stores the second
// one at 58 mm before its test ticket reaches it, the next sale's ticket goes
// there by itself, and once that queue is gone the card no longer finds it.
TEST_F(CupsRawPrinting, ThePrinterChosenInSettingsGetsTheTestTicketAndTheNextSalesTicket) {
  std::unique_ptr<CupsRawQueue> counter = addQueue(QStringLiteral("tallora-raw-2"));
  ASSERT_TRUE(counter);
  awaitTask(PosPrinterService::instance().save({{kQueue, kQueue}, 80, true}));
  openPointOfSale();

  PrintingSettingsCard* card = openPrinterCard();
  ASSERT_TRUE(card);
  EXPECT_EQ(listed(card), QStringList({kQueue, counter->name()}));
  EXPECT_EQ(card->printerField()->currentText(), kQueue);
  EXPECT_EQ(card->badge()->text(), "Disponible");
  EXPECT_TRUE(card->paperButton(80)->isChecked());

  // The second queue from the drop-down by keyboard, then 58 mm.
  card->printerField()->setFocus();
  QTest::keyClick(card->printerField(), Qt::Key_Down);
  EXPECT_EQ(card->printerField()->currentText(), counter->name());
  EXPECT_EQ(card->badge()->text(), "Sin verificar");
  QTest::mouseClick(card->paperButton(58), Qt::LeftButton);
  EXPECT_TRUE(card->paperButton(58)->isChecked());

  // What is stored when the queue's job reaches its device.
  const QString preferences = preferencesDir.filePath(QStringLiteral("printer.ini"));
  QStringList storedAtPrint;
  QObject::connect(&counter->listener(), &QTcpServer::newConnection, [&] {
    const QSettings file(preferences, QSettings::IniFormat);
    storedAtPrint = {file.value(QStringLiteral("pos_printer.id")).toString(),
                     file.value(QStringLiteral("pos_printer.paper_width")).toString()};
  });
  const QDateTime since = QDateTime::currentDateTime();
  QTest::mouseClick(card->testButton(), Qt::LeftButton);
  ASSERT_TRUE(counter->waitForJob()) << "the chosen queue never sent the test ticket";
  EXPECT_EQ(storedAtPrint, QStringList({counter->name(), QStringLiteral("58")}));
  // The test ticket stamps the minute it was built.
  const QByteArray atStart = PosEscTicket::buildTest(true, 58, since);
  const QByteArray atEnd = PosEscTicket::buildTest(true, 58, QDateTime::currentDateTime());
  EXPECT_TRUE(counter->received == atStart || counter->received == atEnd) << counter->received.toHex(' ').toStdString();
  ASSERT_TRUE(waitFor([&] { return card->badge()->text() == "Disponible"; }));
  shoot(QStringLiteral("settings-two-queues"));

  // A sale afterwards: its ticket on the chosen queue, by itself.
  counter->received.clear();
  counter->closed = 0;
  const Invoice invoice = sellOneRice();
  ASSERT_FALSE(invoice.id.isEmpty());
  ASSERT_TRUE(counter->waitForJob()) << "the sale's ticket never reached the chosen queue";
  EXPECT_EQ(counter->received.toHex(' '), expectedTicket(invoice).toHex(' '));
  EXPECT_EQ(jobsOnQueue(), 0);
  EXPECT_EQ(closed(), 0);
  QTest::keyClick(success()->newSaleButton(), Qt::Key_Return);

  // The chosen queue removed: the card finds only the other and asks again.
  ASSERT_EQ(counter->remove(), QString());
  card = openPrinterCard();
  ASSERT_TRUE(card);
  EXPECT_EQ(listed(card), QStringList({kQueue}));
  EXPECT_EQ(card->badge()->text(), "Sin verificar");
  EXPECT_EQ(card->printerField()->currentText(), kQueue);
  EXPECT_EQ(awaitTask(PosPrinterService::instance().load())->device.id, counter->name());
  shoot(QStringLiteral("settings-saved-queue-missing"));
}
#endif

}  // namespace
}  // namespace tallora::testing
