// A checkout whose reply is lost after the server created the invoice, through
// the point of sale's page, its customer display and its receipt printer.
#include "app/bootstrap.h"
#include "features/pos/application/pos_customer_display_presenter.h"
#include "features/pos/presentation/customer_display/pos_customer_display_page.h"
#include "features/pos/presentation/providers/pos_customer_display_providers.h"
#include "features/pos/presentation/views/pos_checkout_panel.h"
#include "features/pos/presentation/views/pos_customer_panel.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/views/pos_invoice_success.h"
#include "features/pos/presentation/widgets/pos_payment_configuration.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "platform/engine/engine_windows.h"
#include "platform/multi_window/multi_window_service.h"
#include "pos/pos_app_fixture.h"
#include "pos/real_display_windows.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// The app's point of sale with the process's window service opening the real
// customer display, which builds its own container as in the program.
class PosLostReplyTest : public RealDisplayWindows<PosAppFixture> {
 protected:
  // A code typed into the product field as a scanner does, then Enter.
  void scan(const QString& code) {
    QLineEdit* field = view()->detailsPanel()->picker()->field();
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Return);
  }

  // The lines of the invoice as the server stored them, named from the catalogue.
  QList<PosItem> invoicedLines(const QJsonObject& record) {
    QList<PosItem> lines;
    for (const QJsonValue& value : record.value("details").toArray()) {
      const QJsonObject detail = value.toObject();
      const Product item =
          awaitTask(container->read(productsProvider)->getProduct(detail.value("productId").toString()));
      lines << PosItem{item.id, item.name, item.codeMain, std::nullopt, detail.value("quantity").toDouble(),
                       detail.value("unitPrice").toDouble()};
    }
    return lines;
  }

};

TEST_F(PosLostReplyTest, AnEditAfterALostReplyIsRefusedAndTheRetryShowsAndPrintsWhatWasInvoiced) {
  openPointOfSale();
  openDisplay();
  PosCustomerPanel* customer = view()->customerPanel();
  PosInvoiceDetailsPanel* cart = view()->detailsPanel();
  PosCheckoutPanel* totals = view()->checkoutPanel();

  QTest::mouseClick(customer->finalConsumerButton(), Qt::LeftButton);
  clock.advance(350ms);
  ASSERT_TRUE(waitFor([&] { return flow()->state().customer.has_value(); }));
  cart->picker()->field()->setFocus();
  scan(QStringLiteral("P0001"));
  ASSERT_TRUE(waitFor([&] { return cart->rows().size() == 1; }));
  quoteNow();

  // The server creates the invoice; its reply never arrives.
  invoices->dropCreateReplies(1);
  QTest::mouseClick(totals->checkoutButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return sale().isOutcomeUnknown && !checkout()->state().isProcessing; }));
  ASSERT_EQ(invoices->invoices().size(), 1);
  const QJsonObject record = invoices->invoices()[0];
  EXPECT_FALSE(view()->showsSuccess());
  const QString unknown = QStringLiteral("La factura pudo haberse creado. Reintenta para confirmarla.");
  EXPECT_EQ(totals->checkoutError(), unknown);
  EXPECT_EQ(totals->saleError(), QString());  // said once
  EXPECT_EQ(totals->checkoutButton()->text(),
            QStringLiteral("Reintentar $") + QString::number(sale().quote->totalValue, 'f', 2));
  shoot(QStringLiteral("lost-reply"));

  // The cashier tries to add a second line and to change customer and payment: refused.
  const PosState sent = sale();
  scan(QStringLiteral("P0003"));
  EXPECT_FALSE(cart->picker()->field()->isEnabled());
  EXPECT_FALSE(customer->isEnabled());
  EXPECT_FALSE(totals->paymentConfiguration()->isEnabled());
  QTest::mouseClick(customer->changeButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_TRUE(sale().sameDraft(sent));
  EXPECT_EQ(cart->rows().size(), 1);
  EXPECT_EQ(totals->checkoutError(), unknown);

  // The retry: the same invoice, shown, displayed and printed as the server has it.
  QTest::mouseClick(totals->checkoutButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return view()->showsSuccess(); })) << checkout()->state().toString().toStdString();
  EXPECT_EQ(invoices->invoices().size(), 1);
  const Invoice invoice = *checkout()->state().invoice;
  EXPECT_EQ(invoice.id, record.value("id").toString());
  const double invoicedTotal = record.value("totalValue").toDouble();
  EXPECT_EQ(success()->total(), QStringLiteral("$") + QString::number(invoicedTotal, 'f', 2));

  ASSERT_TRUE(waitFor([&] { return shown().status == PosCustomerDisplayStatus::success && !sync->isSending(); }));
  const PosCustomerDisplayState display = shown();
  EXPECT_DOUBLE_EQ(*display.total, invoicedTotal);
  const QList<PosItem> lines = invoicedLines(record);
  ASSERT_EQ(display.items.size(), lines.size());
  for (qsizetype i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(display.items[i].productId, lines[i].productId);
    EXPECT_EQ(display.items[i].quantity, lines[i].quantity);
    EXPECT_EQ(display.items[i].unitPrice, lines[i].unitPrice);
  }

  ASSERT_TRUE(waitFor([&] { return printer->jobs.size() == 1; }));
  EXPECT_EQ(printer->jobs[0].second.toHex(' '),
            PosEscTicket::build(printerSettings.autoCut, invoice, lines, printerSettings.paperWidth,
                                PosTicketContext{container->read(taxpayerProvider)->state().taxpayer,
                                                 flow()->state().customer})
                .toHex(' '));
  const auto creations = requestsTo(QStringLiteral("POST"), QStringLiteral("/billing/invoices"));
  ASSERT_EQ(creations.size(), 2);
  EXPECT_EQ(creations[1].header(QStringLiteral("Idempotency-Key")),
            creations[0].header(QStringLiteral("Idempotency-Key")));
  EXPECT_EQ(creations[1].body, creations[0].body);
}

}  // namespace
}  // namespace tallora::testing
