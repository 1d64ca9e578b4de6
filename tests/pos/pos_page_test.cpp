#include "core/providers/provider_scope.h"
#include "features/pos/application/pos_number_input.h"
#include "features/pos/presentation/pages/pos_page.h"
#include "features/pos/presentation/views/pos_mobile_view.h"
#include "features/pos/presentation/views/pos_checkout_panel.h"
#include "features/pos/presentation/views/pos_customer_panel.h"
#include "features/pos/presentation/views/pos_desktop_view.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/views/pos_invoice_success.h"
#include "features/pos/presentation/widgets/pos_checkout_tab.h"
#include "features/pos/presentation/widgets/pos_checkout_tabs.h"
#include "features/pos/presentation/widgets/pos_payment_configuration.h"
#include "features/pos/presentation/widgets/pos_payment_details_tile.h"
#include "features/pos/presentation/widgets/pos_inline_price.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "pos/pos_page_fixture.h"
#include "features/product/presentation/providers/product_providers.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/overlay_host.h"
#include "support/screenshots.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// The point of sale's page in a themed window bound to the app's container,
// opened on the sandbox company (establishments as in the engine's tests).
class PosPageTest : public PosPageFixture {
 protected:
  PosDesktopView* view() const { return page->desktopView(); }
  PosCustomerPanel* customerPanel() const { return view()->customerPanel(); }
  PosInvoiceDetailsPanel* cart() const { return view()->detailsPanel(); }
  PosCheckoutPanel* checkoutPanel() const { return view()->checkoutPanel(); }
  QLineEdit* codeField() const { return cart()->picker()->field(); }

  // Types as a barcode scanner does: the code, then Enter.
  void scan(const QString& code) {
    QTest::keyClicks(codeField(), code);
    QTest::keyClick(codeField(), Qt::Key_Return);
  }

  // Lets the automatic quote run and waits for its answer.
  void quoteNow() {
    clock.advance(350ms);
    ASSERT_TRUE(waitFor([&] { return sale().quote.has_value() && !sale().isQuoting; }));
  }

  void shoot(const QString& name) {
    QCoreApplication::processEvents();
    saveShot(root.get(), QStringLiteral("posdesk-") + name);
  }

};

// 1280 px, the window's least width, less the open sidebar: every column shows
// its content whole, nothing is cut at a column's edge.
TEST_F(PosPageTest, AtTheNarrowestDesktopWidthEachColumnHoldsItsContent) {
  scan(QStringLiteral("P0001"));
  ASSERT_TRUE(waitFor([&] { return cart()->rows().size() == 1; }));
  root->resize(1000, 800);
  QCoreApplication::processEvents();
  // The line's name keeps a line of its own above the controls.
  PosInvoiceItemRow* rice = cart()->rows()[0];
  EXPECT_TRUE(rice->isStacked());
  EXPECT_GE(rice->nameLabel()->width(), rice->nameLabel()->fontMetrics().horizontalAdvance(QStringLiteral("Arroz Flor 2 kg")));
  for (QWidget* column : {static_cast<QWidget*>(customerPanel()), static_cast<QWidget*>(cart()),
                          static_cast<QWidget*>(checkoutPanel())}) {
    EXPECT_LE(column->geometry().right(), view()->width());
    for (QWidget* part : column->findChildren<QWidget*>()) {
      if (!part->isVisibleTo(column) || part->isWindow()) continue;
      const QRect inColumn(part->mapTo(column, QPoint(0, 0)), part->size());
      EXPECT_LE(inColumn.right(), column->width()) << part->metaObject()->className() << " "
                                                   << part->objectName().toStdString();
    }
  }
  for (auto* title : customerPanel()->findChildren<QLabel*>("PosTileTitle")) {
    EXPECT_FALSE(title->text().endsWith(u'…')) << title->text().toStdString();
  }
}

// A long tile text, a customer's very long name and the end of a sale change
// what the columns show, never their widths.
TEST_F(PosPageTest, LongTextsElideAndTheColumnsKeepTheirWidthsThroughASale) {
  const auto widths = [&] {
    return QList<int>{customerPanel()->width(), cart()->width(), checkoutPanel()->width()};
  };
  const auto allInView = [&] {
    for (QWidget* part : {static_cast<QWidget*>(checkoutPanel()), static_cast<QWidget*>(checkoutPanel()->tabs()->tab(1))}) {
      const QRect inView(part->mapTo(view(), QPoint(0, 0)), part->size());
      EXPECT_LE(inView.right(), view()->width()) << part->metaObject()->className();
    }
  };
  const QString name = QStringLiteral("Distribuidora Farmacéutica del Pacífico ").repeated(130).left(5000);
  QList<int> before;
  for (const bool dark : {false, true}) {
    // Leaving the page ends its sale: each theme's page gets the long texts anew.
    if (dark) openPage(AppTheme::dark());
    QCoreApplication::processEvents();
    before = widths();
    pos()->setTerm(15);
    pos()->setTip(1.5);
    pos()->setObservation(QStringLiteral("Entregar en la bodega del cliente"));
    Customer longName = customerRecord(3);
    longName.name = name;
    flow()->selectCustomer(longName);
    checkoutPanel()->tabs()->setCurrentIndex(1);
    QCoreApplication::processEvents();
    EXPECT_EQ(checkoutPanel()->paymentConfiguration()->detailsTile()->subtitle(),
              "15 días · Propina $1.50 · Con observación");
    EXPECT_EQ(widths(), before);
    allInView();
    bool nameElided = false;
    for (auto* value : customerPanel()->findChildren<QLabel*>("PosCustomerRowValue")) {
      if (value->toolTip() == name.trimmed()) nameElided = value->text().endsWith(u'…');
    }
    EXPECT_TRUE(nameElided);
    shoot(dark ? QStringLiteral("long-texts-dark") : QStringLiteral("long-texts"));
  }

  // Invoiced, then a new sale: the middle column is as wide as before.
  checkoutPanel()->tabs()->setCurrentIndex(0);
  codeField()->setFocus();
  scan(QStringLiteral("P0001"));
  ASSERT_TRUE(waitFor([&] { return cart()->rows().size() == 1; }));
  quoteNow();
  QTest::mouseClick(checkoutPanel()->checkoutButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return view()->showsSuccess(); }));
  QTest::mouseClick(view()->success()->newSaleButton(), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_FALSE(view()->showsSuccess());
  EXPECT_EQ(widths(), before);
  EXPECT_GE(cart()->addButton()->width(), cart()->addButton()->sizeHint().width());
  shoot(QStringLiteral("after-new-sale-dark"));
}

TEST_F(PosPageTest, AScannedSaleForTheFinalConsumerIsQuotedAndInvoicedFromTheKeyboard) {
  EXPECT_TRUE(customerPanel()->finalConsumerButton()->isVisible());
  EXPECT_EQ(checkoutPanel()->checkoutButton()->text(), "Esperando cotización");
  EXPECT_FALSE(checkoutPanel()->checkoutButton()->isEnabled());
  EXPECT_TRUE(codeField()->hasFocus());

  QTest::keyClick(customerPanel()->finalConsumerButton(), Qt::Key_Space);
  EXPECT_FALSE(customerPanel()->finalConsumerButton()->isEnabled());  // while the lookup runs
  clock.advance(350ms);  // the customer search's pause
  ASSERT_TRUE(waitFor([&] { return flow()->state().customer.has_value(); }));
  EXPECT_TRUE(flow()->state().customer->isFinalConsumer());
  EXPECT_FALSE(customerPanel()->finalConsumerButton()->isVisible());
  // The seeded record's address, e-mail and phone follow these three.
  EXPECT_EQ(customerPanel()->customerRows().mid(0, 3),
            (QList<QPair<QString, QString>>{{"Cliente", "Consumidor final"},
                                            {"Tipo de identificación", "Consumidor final"},
                                            {"Identificación", "9999999999999"}}));

  // The rice by its main code and, scanned before the rice is in, the cola
  // by its barcode (auxiliary code); then the rice once more: two lines, the
  // focus back on the code each time.
  codeField()->setFocus();
  scan(QStringLiteral("P0001"));
  EXPECT_TRUE(codeField()->text().isEmpty());
  scan(QStringLiteral("78600000005"));
  ASSERT_TRUE(waitFor([&] { return draft().items.size() == 2; }));
  EXPECT_EQ(draft().items[0].name, "Arroz Flor 2 kg");
  EXPECT_EQ(draft().items[1].name, "Cola 1,5 L");
  EXPECT_TRUE(codeField()->hasFocus());
  scan(QStringLiteral("p0001"));
  ASSERT_TRUE(waitFor([&] { return draft().items[0].quantity == 2; }));
  EXPECT_TRUE(codeField()->hasFocus());
  ASSERT_EQ(cart()->rows().size(), 2);
  PosInvoiceItemRow* rice = cart()->rows()[0];
  EXPECT_EQ(rice->nameLabel()->text(), "Arroz Flor 2 kg");
  EXPECT_EQ(rice->quantityLabel()->text(), "2");

  // The price edited in place: a double click, the new price with a comma.
  QTest::mouseDClick(rice->price()->label(), Qt::LeftButton);
  ASSERT_TRUE(rice->price()->isEditing());
  rice->price()->editor()->selectAll();
  QTest::keyClicks(rice->price()->editor(), QStringLiteral("$2,50"));
  QTest::keyClick(rice->price()->editor(), Qt::Key_Return);
  EXPECT_EQ(draft().items[0].unitPrice, 2.5);
  EXPECT_EQ(rice->price()->label()->text(), "$2.50");

  quoteNow();
  const double total = sale().quote->totalValue;
  EXPECT_GT(total, 5.0);
  EXPECT_EQ(checkoutPanel()->checkoutButton()->text(), QStringLiteral("Facturar $") + QString::number(total, 'f', 2));
  EXPECT_TRUE(checkoutPanel()->checkoutButton()->isEnabled());
  EXPECT_TRUE(checkoutPanel()->totals().contains(qMakePair(QStringLiteral("Subsidio"), QStringLiteral("—"))));
  shoot(QStringLiteral("sale"));

  QTest::keyClick(codeField(), Qt::Key_F9);
  ASSERT_TRUE(waitFor([&] { return view()->showsSuccess(); }))
      << checkout()->state().toString().toStdString() << " creates: " << createRequests();
  ASSERT_EQ(invoices->invoices().size(), 1);
  EXPECT_EQ(invoices->invoices()[0].value("totalValue").toDouble(), total);
  EXPECT_EQ(view()->success()->message(),
            "La venta fue guardada. La emisión electrónica está pendiente por disponibilidad.");
  shoot(QStringLiteral("success"));

  // "Nueva venta": an empty sale on the same point, customer to choose again.
  view()->success()->newSaleButton()->click();
  EXPECT_FALSE(view()->showsSuccess());
  EXPECT_TRUE(draft().items.isEmpty());
  EXPECT_EQ(draft().ptoEmissionId, "ep-m1");
  EXPECT_TRUE(cart()->rows().isEmpty());
  EXPECT_TRUE(customerPanel()->finalConsumerButton()->isVisible());
  EXPECT_TRUE(codeField()->hasFocus());
  EXPECT_EQ(invoices->invoices().size(), 1);
}

TEST_F(PosPageTest, LineControlsChangeTheCartAndThePriceEditorTakesOnlyFiniteNonNegativeNumbers) {
  flow()->addProduct(product(1), 1.5);
  flow()->addProduct(product(5));
  QCoreApplication::processEvents();
  ASSERT_EQ(cart()->rows().size(), 2);
  PosInvoiceItemRow* first = cart()->rows()[0];
  PosInvoiceItemRow* cola = cart()->rows()[1];
  first->increaseButton()->click();
  EXPECT_EQ(first->quantityLabel()->text(), "2.5");
  const double price = draft().items[1].unitPrice;
  // What cannot be read stays in the open editor, marked, and never reaches the sale.
  QTest::mouseDClick(cola->price()->label(), Qt::LeftButton);
  for (const char* text : {"-1", "abc", "inf", "nan", "1e400", "", "2,5,0", "1.234,50"}) {
    cola->price()->editor()->setText(QString::fromLatin1(text));
    QTest::keyClick(cola->price()->editor(), Qt::Key_Return);
    EXPECT_TRUE(cola->price()->isEditing()) << text;
    EXPECT_TRUE(cola->price()->isInvalid()) << text;
    EXPECT_EQ(draft().items[1].unitPrice, price) << text;
  }
  // Escape drops the typed price.
  cola->price()->editor()->setText(QStringLiteral("9"));
  QTest::keyClick(cola->price()->editor(), Qt::Key_Escape);
  EXPECT_FALSE(cola->price()->isEditing());
  EXPECT_EQ(draft().items[1].unitPrice, price);

  // Removing the first line keeps the second line's own widgets.
  first->deleteButton()->click();
  QCoreApplication::processEvents();
  ASSERT_EQ(cart()->rows().size(), 1);
  EXPECT_EQ(cart()->rows()[0], cola);
  cola->decreaseButton()->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(cart()->rows().isEmpty());
  EXPECT_TRUE(draft().items.isEmpty());
}

TEST_F(PosPageTest, AnUnknownCodeAddsNothingAndSaysWhatFoundNothing) {
  scan(QStringLiteral("nada-con-este-codigo"));
  ASSERT_TRUE(waitFor([&] { return cart()->picker()->stateText().startsWith("Sin resultados"); }));
  EXPECT_EQ(cart()->picker()->stateText(), "Sin resultados\nNo encontramos \"nada-con-este-codigo\"");
  EXPECT_TRUE(draft().items.isEmpty());
  EXPECT_TRUE(cart()->picker()->errorMessage().isEmpty());
  // The field is free for the next scan, which would otherwise be glued to it.
  EXPECT_TRUE(codeField()->text().isEmpty());
}

TEST_F(PosPageTest, ACodeThatTwoProductsCarryIsNotGuessed) {
  shareTheRiceCode();

  scan(QStringLiteral("P0001"));
  ASSERT_TRUE(waitFor([&] { return !cart()->picker()->errorMessage().isEmpty(); }));
  EXPECT_EQ(cart()->picker()->errorMessage(),
            "Existe más de un producto asociado al código \"P0001\". Selecciona el producto manualmente.");
  EXPECT_TRUE(draft().items.isEmpty());
  // Both are listed: Enter on the one wanted adds it.
  ASSERT_EQ(cart()->picker()->results()->count(), 2);
  cart()->picker()->results()->setCurrentRow(1);
  QTest::keyClick(cart()->picker()->results(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return draft().items.size() == 1; }));
  EXPECT_TRUE(cart()->picker()->errorMessage().isEmpty());
  EXPECT_TRUE(codeField()->hasFocus());
}

// A price the line refused stays on screen, red, while the sale still holds
// the price before it: "Facturar $7.16" once billed $7.16 under a red
// "1.500". Checkout waits with the reason, by button, F9 or any other way,
// until the line reads what will be billed: Escape puts the price back, or
// the corrected price is taken and quoted.
TEST_F(PosPageTest, ARefusedPriceHoldsCheckoutUntilTheLineReadsWhatIsBilled) {
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(product(1), 1);  // the rice, IVA 0 %
  QCoreApplication::processEvents();
  ASSERT_EQ(cart()->rows().size(), 1);
  PosInlinePrice* price = cart()->rows()[0]->price();
  const auto enter = [&](const QString& text) {
    QTest::mouseDClick(price->label(), Qt::LeftButton);
    ASSERT_TRUE(price->isEditing());
    price->editor()->selectAll();
    QTest::keyClicks(price->editor(), text);
    QTest::keyClick(price->editor(), Qt::Key_Return);
  };
  QPushButton* button = checkoutPanel()->checkoutButton();
  enter(QStringLiteral("7,155"));
  quoteNow();
  EXPECT_EQ(button->text(), "Facturar $7.16");
  EXPECT_TRUE(button->isEnabled());

  const QString held = QStringLiteral("El precio escrito para ") + draft().items[0].name +
                       QStringLiteral(" no se acepta: Escribe 1500 o 1,5. Corrígelo o pulsa Esc para volver a $7.155.");
  enter(QStringLiteral("1.500"));
  ASSERT_TRUE(price->isInvalid());
  EXPECT_EQ(price->editor()->text(), "1.500");
  EXPECT_EQ(sale().heldEntry, held);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(checkoutPanel()->checkoutError(), held);
  shoot(QStringLiteral("refused-price"));
  // Neither F9 in the field nor a checkout from elsewhere (the narrow swipe, voice) bills it.
  QTest::keyClick(price->editor(), Qt::Key_F9);
  EXPECT_EQ(awaitTask(checkout()->checkout()), std::nullopt);
  EXPECT_EQ(createRequests(), 0);
  EXPECT_EQ(checkoutPanel()->checkoutError(), held);
  // Typing is not yet reading: it still holds.
  QTest::keyClick(price->editor(), Qt::Key_Backspace);
  EXPECT_FALSE(button->isEnabled());

  // Escape: the line reads $7.155 again, as billed.
  QTest::keyClick(price->editor(), Qt::Key_Escape);
  EXPECT_FALSE(price->isEditing());
  EXPECT_EQ(sale().heldEntry, std::nullopt);
  EXPECT_EQ(checkoutPanel()->checkoutError(), QString());
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->text(), "Facturar $7.16");

  // Corrected: what the line reads is quoted, then billed.
  enter(QStringLiteral("1.500"));
  ASSERT_TRUE(sale().heldEntry);
  enter(QStringLiteral("1500"));
  EXPECT_FALSE(price->isEditing());
  EXPECT_EQ(sale().heldEntry, std::nullopt);
  EXPECT_EQ(draft().items[0].unitPrice, 1500);
  quoteNow();
  EXPECT_EQ(button->text(), "Facturar $1500.00");
  // F9 over a price still being typed takes it first: the sale is quoted anew, not billed at the old price.
  QTest::mouseDClick(price->label(), Qt::LeftButton);
  price->editor()->selectAll();
  QTest::keyClicks(price->editor(), QStringLiteral("2"));
  QTest::keyClick(price->editor(), Qt::Key_F9);
  EXPECT_EQ(draft().items[0].unitPrice, 2);
  EXPECT_EQ(createRequests(), 0);
  quoteNow();
  QTest::keyClick(codeField(), Qt::Key_F9);
  ASSERT_TRUE(waitFor([&] { return view()->showsSuccess(); }));
  ASSERT_EQ(invoices->invoices().size(), 1);
  EXPECT_EQ(invoices->invoices().first().value(QStringLiteral("totalValue")).toDouble(), 2);
}

// A line leaving the screen with a price it refused (the narrow layout
// replaces the columns) can no longer be corrected: its price comes back, as
// with Escape, and the narrow checkout bills what its card reads.
TEST_F(PosPageTest, ARefusedPriceLeavingTheScreenPutsThePriceBack) {
  startQuotableSale();
  quoteNow();
  PosInlinePrice* price = cart()->rows()[0]->price();
  const double before = draft().items[0].unitPrice;
  QTest::mouseDClick(price->label(), Qt::LeftButton);
  price->editor()->selectAll();
  QTest::keyClicks(price->editor(), QStringLiteral("abc"));
  QTest::keyClick(price->editor(), Qt::Key_Return);
  ASSERT_TRUE(sale().heldEntry);
  root->resize(420, 820);
  ASSERT_TRUE(waitFor([&] { return page->mobileView() && page->mobileView()->isVisible(); }));
  EXPECT_FALSE(price->isEditing());
  EXPECT_EQ(sale().heldEntry, std::nullopt);
  EXPECT_EQ(draft().items[0].unitPrice, before);
  EXPECT_TRUE(sale().canCheckout());

  // Nor can it once its window goes, which takes the focus from the field
  // before anything is hidden: the price comes back, and nothing is refused
  // (with a message) on a window being torn down.
  root->resize(1366, 820);
  ASSERT_TRUE(waitFor([&] { return view()->isVisible() && cart()->rows().size() == 2; }));
  price = cart()->rows()[0]->price();
  QTest::mouseDClick(price->label(), Qt::LeftButton);
  price->editor()->selectAll();
  QTest::keyClicks(price->editor(), QStringLiteral("1.500"));
  QTest::keyClick(price->editor(), Qt::Key_Return);
  ASSERT_TRUE(sale().heldEntry);
  root.reset();
  EXPECT_EQ(sale().heldEntry, std::nullopt);
  EXPECT_EQ(draft().items[0].unitPrice, before);
}

TEST_F(PosPageTest, WhileTheInvoiceIsCreatedTheOverlayTakesTheInputAndTheSuccessWaitsForTheCheckout) {
  startQuotableSale();
  quoteNow();
  invoices->setSlowReplies(300ms);
  PosInvoiceItemRow* rice = cart()->rows()[0];
  checkoutPanel()->checkoutButton()->click();
  ASSERT_TRUE(waitFor([&] { return view()->overlay()->isVisible(); }));
  EXPECT_TRUE(view()->overlay()->hasFocus());
  // A click through the overlay and the keys of a sale change nothing.
  QTest::mouseClick(view()->overlay(), Qt::LeftButton, {}, view()->overlay()->mapFromGlobal(
                                                               rice->increaseButton()->mapToGlobal(QPoint(5, 5))));
  QTest::keyClick(view()->overlay(), Qt::Key_F9);
  EXPECT_EQ(draft().items[0].quantity, 2);
  shoot(QStringLiteral("processing"));
  ASSERT_TRUE(waitFor([&] { return view()->showsSuccess(); }));
  EXPECT_FALSE(view()->overlay()->isVisible());
  EXPECT_EQ(createRequests(), 1);
  EXPECT_EQ(invoices->invoices().size(), 1);
}

TEST_F(PosPageTest, ACodeEnteredWhileTheListIsBusyIsLookedUpOnceItIsFree) {
  auto* catalogue = SandboxCatalogue::of(*sandbox);
  const QString list = QStringLiteral("GET /products/establishment/") + kMain;
  // The list shows the rice alone, then a search typed by hand is on its way.
  awaitTask(container->read(productsProvider)->search(QStringLiteral("Arroz")));
  catalogue->holdReplies(list);
  auto typing = container->read(productsProvider)->search(QStringLiteral("Azúcar"));
  ASSERT_TRUE(waitFor([&] { return catalogue->heldReplies(list) == 1; }));
  catalogue->stopHolding(list);
  scan(QStringLiteral("P0005"));
  catalogue->releaseHeldReplies(list);
  awaitTask(std::move(typing));
  ASSERT_TRUE(waitFor([&] { return draft().items.size() == 1; }));
  EXPECT_EQ(draft().items[0].name, "Cola 1,5 L");
}

}  // namespace
}  // namespace tallora::testing
