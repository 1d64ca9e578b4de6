#include "features/pos/presentation/views/pos_checkout_panel.h"
#include "features/pos/presentation/views/pos_customer_panel.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/views/pos_invoice_success.h"
#include "features/pos/presentation/widgets/pos_inline_price.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "pos/pos_app_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
  EXPECT_EQ(received_.toHex(' '), expectedTicket(invoice).toHex(' '));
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
  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(invoices->invoices().size(), 1);
}
#endif

}  // namespace
}  // namespace tallora::testing
