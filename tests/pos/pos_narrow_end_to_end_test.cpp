/*
 * Sells through the point of sale's narrow layout inside the running app, from choosing the
 * customer to the completed invoice and the next sale. The fixture opens the page, adds products
 * through the picker sheet and confirms with a real press, drag and release, and its steps wait
 * for the state the next one needs. The tests build on those steps to cover both themes, a theme
 * switch, leaving for the invoice and a sale held back by a refused field. The fixture's look must
 * name the theme on screen, because it decides the brightness expected of the sheet as well as the
 * screenshots' names.
 */
#include "features/pos/presentation/views/pos_completed_view.h"
#include "features/pos/presentation/views/pos_confirmation_step.h"
#include "features/pos/presentation/views/pos_customer_step.h"
#include "features/pos/presentation/views/pos_mobile_view.h"
#include "features/pos/presentation/views/pos_products_step.h"
#include "features/pos/presentation/widgets/pos_product_item_card.h"
#include "features/pos/presentation/widgets/pos_product_picker.h"
#include "pos/pos_app_fixture.h"
#include "presentation/widgets/swipe_to_confirm.h"
#include "support/screenshots.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// The app's shell alone in an 800 × 700 window: the point of sale in steps.
class PosNarrowEndToEnd : public PosAppFixture {
 protected:
  // The page is opened first and then shrunk, so the stepped view may not exist yet when the
  // resize returns; the wait checks the pointer before asking whether it is visible.
  void openNarrow(const AppThemeData& theme) {
    openPointOfSale(theme);
    root->resize(800, 700);
    // The cashier's window is the active one, so the keyboard focus can move as it does at a counter.
    QApplication::setActiveWindow(root.get());
    ASSERT_TRUE(waitFor([&] { return page()->mobileView() && page()->mobileView()->isVisible(); }));
    look = theme.dark ? "dark" : "light";
  }

  // Asks the page each time instead of keeping a pointer, since the page can go away and come back
  // when the router moves. It dereferences page(), so a page must be open.
  PosMobileView* mobile() const { return page()->mobileView(); }

  // Pending events run first, so the picture shows the state just reached.
  void shot(const QString& name) {
    QCoreApplication::processEvents();
    saveShot(root.get(), QStringLiteral("pos-narrow-%1-%2").arg(name, look));
  }

  // Through the cart's search: the code typed into the picker, which closes once it is in.
  void addByCode(const QString& code, int lines) {
    // The lines argument is the number of lines the cart must hold afterwards, not the number
    // added: the first product passes 1, the second 2.
    QToolButton* add = mobile()->addButton();
    QTest::mouseClick(add, Qt::LeftButton);
    QWidget* sheet = nullptr;
    ASSERT_TRUE(waitFor([&] { return (sheet = root->findChild<QWidget*>(QStringLiteral("PosProductPickerSheet"))); }));
    auto* picker = sheet->findChild<PosProductPicker*>();
    ASSERT_NE(picker, nullptr);
    // The sheet is painted in the theme shown, also after a switch.
    const QPoint inside = sheet->mapTo(root.get(), QPoint(sheet->width() - 4, sheet->height() / 2));
    // The point is 4 pixels in from the sheet's right edge at half its height. The grabbed image
    // is in device pixels, so the point is scaled: at a ratio of 2, (700, 300) is read at (1400,
    // 600).
    const QColor paper = root->grab().toImage().pixelColor(inside * root->devicePixelRatio());
    // Lightness runs from 0 to 255, and below 128 counts as dark. The two sides must agree, so a
    // light sheet in the dark theme fails just as a dark one in the light theme does.
    EXPECT_EQ(paper.lightness() < 128, look == "dark") << paper.name().toStdString();
    QLineEdit* field = picker->field();
    // Ready for the keys as it opens, right under the title: it must not jump up at the first result.
    ASSERT_TRUE(waitFor([&] { return field->hasFocus(); }));
    EXPECT_LT(field->mapTo(sheet, QPoint()).y(), sheet->height() / 4);
    QTest::keyClicks(field, code);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return draft().items.size() == lines; })) << sale().toString().toStdString();
    // The sheet has to be gone before returning, or the next click meant for the page could meet
    // it.
    ASSERT_TRUE(waitFor([&] { return !root->findChild<QWidget*>(QStringLiteral("PosProductPickerSheet")); }));
  }

  // Customer, two products, the sheet and the swipe: the completed step.
  void sellTwoProducts() {
    PosCustomerStep* customer = mobile()->customerStep();
    shot(QStringLiteral("1-customer"));
    QTest::mouseClick(customer->finalConsumerButton(), Qt::LeftButton);
    clock.advance(350ms);
    ASSERT_TRUE(waitFor([&] { return mobile()->step() == PosMobileStep::products; }));
    shot(QStringLiteral("2-cart-empty"));
    addByCode(QStringLiteral("P0001"), 1);
    addByCode(QStringLiteral("P0005"), 2);
    // The quote is needed before the continue button is awaited, and the checks below dereference
    // sale().quote without testing it.
    quoteNow();
    PosProductsStep* products = mobile()->productsStep();
    ASSERT_TRUE(waitFor([&] { return products->continueButton()->isEnabled(); }));
    EXPECT_EQ(products->cards().size(), 2);
    shot(QStringLiteral("3-cart"));

    QTest::mouseClick(products->continueButton(), Qt::LeftButton);
    PosConfirmationStep* step = nullptr;
    ASSERT_TRUE(waitFor([&] { return (step = root->findChild<PosConfirmationStep*>()) && step->isVisible(); }));
    ASSERT_TRUE(waitFor([&] { return step->canConfirm(); }));
    EXPECT_EQ(step->countText(), QStringLiteral("2 productos  ·  USD"));
    EXPECT_EQ(step->customerName(), flow()->state().customer->name);
    EXPECT_EQ(step->totalText(), QStringLiteral("$") + QString::number(sale().quote->totalValue, 'f', 2));
    // One basis throughout: the cart's lines before taxes make the subtotal,
    // each tax on its own row (the cola's IRBPNR too), and the rows add up.
    const auto rows = step->summaryRows();
    // The rows are read by index below, so a wrong count has to stop here.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].first, "Subtotal");
    EXPECT_EQ(rows[1].first, "IVA");
    EXPECT_EQ(rows[1].second, QStringLiteral("$") + QString::number(sale().quote->valueIva, 'f', 2));
    EXPECT_EQ(rows[2].first, "IRBPNR");
    EXPECT_EQ(rows[2].second, QStringLiteral("$") + QString::number(sale().quote->valueIrbpnr, 'f', 2));
    // Works on a copy because remove() edits the string in place; "$12.50" becomes 12.5.
    const auto amount = [](const QString& text) { return QString(text).remove(u'$').toDouble(); };
    // Were either amount zero, the sums below would hold even if the confirmation left it out, so
    // the sale must really contain both.
    ASSERT_GT(sale().quote->subtotal0, 0);
    ASSERT_GT(sale().quote->valueIrbpnr, 0);
    double lines = 0;
    for (PosProductItemCard* card : products->cards()) {
      EXPECT_TRUE(card->detailText().endsWith(QStringLiteral(" sin impuestos"))) << card->detailText().toStdString();
      lines += amount(card->amountText());
    }
    // The tolerance absorbs binary rounding from adding doubles, yet a difference of one cent
    // still fails.
    EXPECT_NEAR(lines, amount(rows[0].second), 0.001);
    EXPECT_NEAR(amount(rows[0].second) + amount(rows[1].second) + amount(rows[2].second), sale().quote->totalValue,
                0.001);
    shot(QStringLiteral("4-sheet"));

    SwipeToConfirm* swipe = step->swipe();
    // The drag starts at the thumb's centre and covers exactly travel(). The stop halfway is only
    // for the picture: the button is not released until the thumb has reached the end.
    const QPoint start = swipe->thumbRect().center();
    QTest::mousePress(swipe, Qt::LeftButton, {}, start);
    QTest::mouseMove(swipe, start + QPoint(int(swipe->travel() / 2), 0));
    shot(QStringLiteral("5-swipe-half"));
    QTest::mouseMove(swipe, start + QPoint(int(swipe->travel()), 0));
    QTest::mouseRelease(swipe, Qt::LeftButton, {}, start + QPoint(int(swipe->travel()), 0));
    ASSERT_TRUE(waitFor([&] { return mobile()->step() == PosMobileStep::completed; }, 15000))
        << checkout()->state().toString().toStdString();
    EXPECT_EQ(createRequests(), 1);
    // findChild also finds hidden widgets, so a null result means the step is no longer under the
    // root, not merely out of sight.
    EXPECT_FALSE(root->findChild<PosConfirmationStep*>());
    EXPECT_TRUE(mobile()->completedView()->isVisible());
    EXPECT_TRUE(mobile()->header()->isHidden());
    shot(QStringLiteral("6-completed"));
  }

  // The whole sale, then "Nueva venta": an empty customer step.
  void sellAndStartOver(const AppThemeData& theme) {
    openNarrow(theme);
    sellTwoProducts();
    PosCompletedView* completed = mobile()->completedView();
    ASSERT_TRUE(completed->invoice().has_value());
    QTest::mouseClick(completed->newSaleButton(), Qt::LeftButton);
    // Read straight after the click without waiting: the customer, lines and invoice must all be
    // cleared by the time the click returns.
    EXPECT_EQ(mobile()->step(), PosMobileStep::customer);
    EXPECT_TRUE(draft().items.isEmpty());
    EXPECT_FALSE(flow()->state().customer);
    EXPECT_FALSE(checkout()->state().invoice);
    EXPECT_FALSE(mobile()->highlightedProductId());
    EXPECT_FALSE(mobile()->customerStep()->showsSelectedCustomer());
  }

  // Set by openNarrow; a test that applies another theme afterwards has to update it too.
  QString look;
};

TEST_F(PosNarrowEndToEnd, AFinalConsumerSaleOfTwoProductsRunsToTheNextSale) { sellAndStartOver(AppTheme::light()); }

TEST_F(PosNarrowEndToEnd, TheSameSaleInTheDarkTheme) { sellAndStartOver(AppTheme::dark()); }

TEST_F(PosNarrowEndToEnd, TheCartsSheetsFollowAThemeSwitch) {
  openNarrow(AppTheme::light());
  QTest::mouseClick(mobile()->customerStep()->finalConsumerButton(), Qt::LeftButton);
  clock.advance(350ms);
  ASSERT_TRUE(waitFor([&] { return mobile()->step() == PosMobileStep::products; }));
  // The theme changes while no picker sheet is open, so addByCode then checks that a sheet opened
  // later takes the new colours.
  AppTheme::apply(root.get(), AppTheme::dark());
  look = "dark";
  addByCode(QStringLiteral("P0001"), 1);
}

TEST_F(PosNarrowEndToEnd, ViewingTheInvoiceClosesTheSaleSoComingBackFindsTheCustomerStep) {
  openNarrow(AppTheme::light());
  sellTwoProducts();
  // Copied before the click, because viewing the invoice clears it from the checkout and its id is
  // still needed for the expected route.
  const Invoice invoice = *mobile()->completedView()->invoice();
  ASSERT_TRUE(mobile()->completedView()->offersInvoiceActions());
  QTest::mouseClick(mobile()->completedView()->viewButton(), Qt::LeftButton);
  EXPECT_EQ(router->currentLocation(), QStringLiteral("/invoices/") + invoice.id);
  EXPECT_FALSE(checkout()->state().invoice);
  EXPECT_TRUE(draft().items.isEmpty());

  router->pop();
  // page() may be null just after the pop, and mobile() dereferences it, so the order of these
  // conditions matters.
  ASSERT_TRUE(waitFor([&] { return page() != nullptr && page()->isVisible() && mobile() && mobile()->isVisible(); }));
  EXPECT_EQ(mobile()->step(), PosMobileStep::customer);
  EXPECT_TRUE(mobile()->customerStep()->isVisible());
  EXPECT_TRUE(mobile()->customerStep()->finalConsumerButton()->isVisible());
}

// While a field of the sale shows text it refused, the swipe waits and says
// why; once the field lets go (here it goes away) the sale is billed.
TEST_F(PosNarrowEndToEnd, TheSwipeWaitsWhileAFieldHoldsTextItRefused) {
  openNarrow(AppTheme::light());
  QTest::mouseClick(mobile()->customerStep()->finalConsumerButton(), Qt::LeftButton);
  clock.advance(350ms);
  ASSERT_TRUE(waitFor([&] { return mobile()->step() == PosMobileStep::products; }));
  addByCode(QStringLiteral("P0001"), 1);
  quoteNow();
  ASSERT_TRUE(waitFor([&] { return mobile()->productsStep()->continueButton()->isEnabled(); }));
  QTest::mouseClick(mobile()->productsStep()->continueButton(), Qt::LeftButton);
  PosConfirmationStep* step = nullptr;
  ASSERT_TRUE(waitFor([&] { return (step = root->findChild<PosConfirmationStep*>()) && step->isVisible(); }));
  ASSERT_TRUE(waitFor([&] { return step->canConfirm(); }));

  const QString reason = QStringLiteral("El precio escrito para Arroz no se acepta: Escribe 1500 o 1,5.");
  // A plain QObject stands in for the price field: holdEntry ties the reason to this object, and
  // destroying it further down is what ends the hold.
  auto field = std::make_unique<QObject>();
  pos()->holdEntry(field.get(), reason);
  EXPECT_FALSE(step->canConfirm());
  EXPECT_EQ(step->errorText(), reason);
  // Said where the cashier sees it, below the totals' tabs as it may be.
  QLabel* said = nullptr;
  for (QLabel* label : step->findChildren<QLabel*>()) {
    if (label->text() == reason) said = label;
  }
  ASSERT_TRUE(said);
  // isVisible() stays true for a label scrolled out of its area; visibleRegion() is empty then, so
  // this proves that the reason can be seen.
  ASSERT_TRUE(waitFor([&] { return !said->visibleRegion().isEmpty(); }));
  shot(QStringLiteral("held-swipe"));
  SwipeToConfirm* swipe = step->swipe();
  const QPoint start = swipe->thumbRect().center();
  const QPoint end = start + QPoint(int(swipe->travel()), 0);
  QTest::mousePress(swipe, Qt::LeftButton, {}, start);
  QTest::mouseMove(swipe, end);
  QTest::mouseRelease(swipe, Qt::LeftButton, {}, end);
  // Gives queued work a chance to run, so a request started late by the swipe would still be
  // counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(createRequests(), 0);
  EXPECT_TRUE(step->isVisible());

  // No event loop turn comes between the reset and the next check, so the hold has to end as the
  // object is destroyed.
  field.reset();
  EXPECT_EQ(sale().heldEntry, std::nullopt);
  ASSERT_TRUE(waitFor([&] { return step->canConfirm(); }));
  EXPECT_EQ(step->errorText(), QString());
  // Reuses the points computed for the refused swipe, which works only if the thumb has returned
  // to its starting place.
  QTest::mousePress(swipe, Qt::LeftButton, {}, start);
  QTest::mouseMove(swipe, end);
  QTest::mouseRelease(swipe, Qt::LeftButton, {}, end);
  ASSERT_TRUE(waitFor([&] { return mobile()->step() == PosMobileStep::completed; }, 15000));
  EXPECT_EQ(createRequests(), 1);
}

}  // namespace
}  // namespace tallora::testing
