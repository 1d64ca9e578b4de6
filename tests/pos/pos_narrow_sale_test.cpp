/*
 * Checks the narrow layout of the point-of-sale page and the widgets around it. Page tests set the
 * window's width, then tap or call the mobile view and read the sale back through flow() and
 * draft(). The PosNarrowEdit tests work on the same sale objects without opening a page, and the
 * rest build a single widget or call a static helper. Results that arrive later are polled with
 * waitFor, and the quote and the final-consumer lookup also need the fixture's clock moved by 350
 * ms first. Order matters in the page tests: the page is made narrow before its mobile view is
 * used.
 */
#include "core/speech/assistant_voice_responses.h"
#include "core/speech/assistant_voice_responses_provider.h"
#include "features/pos/application/pos_sale_announcement.h"
#include "features/pos/presentation/pages/pos_page.h"
#include "features/pos/presentation/views/pos_completed_view.h"
#include "features/pos/presentation/views/pos_confirmation_step.h"
#include "features/pos/presentation/views/pos_customer_step.h"
#include "features/pos/presentation/views/pos_desktop_view.h"
#include "features/pos/presentation/views/pos_mobile_view.h"
#include "features/pos/presentation/views/pos_products_step.h"
#include "features/pos/presentation/widgets/pos_establishment_sheet.h"
#include "features/pos/presentation/widgets/pos_fullscreen_confirmation.h"
#include "features/pos/presentation/widgets/pos_product_edit_sheet.h"
#include "features/pos/presentation/widgets/pos_product_item_card.h"
#include "features/product/presentation/widgets/product_establishment_mobile_selector.h"
#include "pos/pos_page_fixture.h"
#include "presentation/theme/theme_cross_fade.h"
#include "presentation/widgets/swipe_to_confirm.h"
#include "support/interface_motion.h"
#include "support/screenshots.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include "presentation/theme/material_icons.h"

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// ---- the page's two layouts ----

class PosNarrowPage : public PosPageFixture {
 protected:
  // Resizes the root, then waits until the page itself has the new width, because the layout
  // reaches the page through the event loop. The height stays at 700. A failed assertion in here
  // ends this helper, not the test that called it.
  void resizeTo(int width) {
    root->resize(width, 700);
    ASSERT_TRUE(waitFor([&] { return page->width() == width; })) << page->width();
  }
};

// The two widths sit on either side of the switch: 899 still shows steps, 900 already shows
// columns. The test goes 899, 900, 899, so it covers both the way out of the narrow layout and the
// way back into it.
TEST_F(PosNarrowPage, StepsBelow900AndColumnsFrom900KeepTheSale) {
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(product(1), 2);
  clock.advance(350ms);
  ASSERT_TRUE(waitFor([&] { return sale().quote.has_value(); }));
  // Draft and quote are copied before the first resize, so the later comparisons are against the
  // sale as it was and not against whatever the layouts left behind.
  const auto draftBefore = sale().draft;
  const InvoiceQuote quoteBefore = *sale().quote;

  resizeTo(899);
  ASSERT_TRUE(page->isNarrow());
  ASSERT_NE(page->mobileView(), nullptr);
  EXPECT_TRUE(page->mobileView()->isVisible());
  EXPECT_FALSE(page->desktopView()->isVisible());
  EXPECT_TRUE(page->mobileView()->customerStep()->showsSelectedCustomer());
  // Leaves the first step on purpose: if the view stayed on the customer step, the return to 899
  // could not tell a kept step from one that was reset.
  page->mobileView()->goTo(PosMobileStep::products);
  EXPECT_TRUE(waitFor([&] { return page->mobileView()->productsStep()->cards().size() == 1; }));

  resizeTo(900);
  EXPECT_FALSE(page->isNarrow());
  EXPECT_TRUE(page->desktopView()->isVisible());
  EXPECT_FALSE(page->mobileView()->isVisible());

  // Back and forth: the same draft, customer and quote, and the step kept.
  resizeTo(899);
  EXPECT_EQ(page->mobileView()->step(), PosMobileStep::products);
  EXPECT_EQ(sale().draft, draftBefore);
  ASSERT_TRUE(sale().quote.has_value());
  EXPECT_EQ(sale().quote->totalValue, quoteBefore.totalValue);
  ASSERT_TRUE(flow()->state().customer.has_value());
  EXPECT_EQ(flow()->state().customer->id, finalConsumer().id);
  // The one request is the one answered before the first resize. A layout that touched the draft
  // or quoted again while being built would raise this count, even if the totals came out equal.
  EXPECT_EQ(quoteRequests(), 1);
}

// "Continuar" stays off without a quote; the narrow cart says why, as the
// totals column does.
TEST_F(PosNarrowPage, TheCartSaysWhyASaleCannotBeQuoted) {
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(product(1), 1);
  flow()->addProduct(product(5), 1);
  resizeTo(420);
  page->mobileView()->goTo(PosMobileStep::products);
  // Each price has 12 whole digits and would fit alone. Together, one unit of each makes
  // 1,100,000,000,000, which has 13, so it is the total of the sale that breaks the limit. Both
  // prices are in place before the clock moves.
  pos()->setItemUnitPrice(productId(1), 600000000000);
  pos()->setItemUnitPrice(productId(5), 500000000000);
  clock.advance(350ms);
  PosProductsStep* products = page->mobileView()->productsStep();
  ASSERT_TRUE(waitFor([&] { return !products->warningText().isEmpty(); }));
  EXPECT_EQ(products->warningText(),
            QStringLiteral("⚠  El total de la venta supera las 12 cifras enteras que admite el SRI."));
  EXPECT_FALSE(products->continueButton()->isEnabled());
}

// A lower price with a higher quantity never passes through the new quantity
// at the old price, which no invoice could carry.
TEST_F(PosNarrowPage, ALowerPriceWithMoreUnitsAppliesWithoutPassingTheInvoicesLimit) {
  flow()->addProduct(product(1), 1);
  pos()->setItemUnitPrice(productId(1), 600000000000);
  const PosItem line = draft().items.first();
  // The edit is given as quantity, then price. Setting the quantity first would pass through 10 ×
  // 600,000,000,000 = 6,000,000,000,000, one digit too many; the end state is just 10 × 1.
  PosProductsStep::applyEdit(*pos(), line, {10, 1});
  EXPECT_EQ(draft().items.first().quantity, 10);
  EXPECT_EQ(draft().items.first().unitPrice, 1);
}

TEST_F(PosNarrowPage, HeaderFollowsTheStep) {
  resizeTo(420);
  PosMobileView* view = page->mobileView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->title(), "Generar factura");
  EXPECT_EQ(view->subtitle(), "Datos del cliente");
  EXPECT_FALSE(view->backButton()->isVisible());
  // Continue with no customer does nothing.
  view->customerStep()->continueStep();
  EXPECT_EQ(view->step(), PosMobileStep::customer);
  view->goTo(PosMobileStep::products);
  // The subtitle is polled after the step change, whereas step() is read at once after the back
  // click further down.
  EXPECT_TRUE(waitFor([&] { return view->subtitle() == "Agrega los productos o servicios"; }))
      << view->subtitle().toStdString();
  EXPECT_TRUE(view->backButton()->isVisible());
  EXPECT_EQ(view->backButton()->toolTip(), "Volver");
  QTest::mouseClick(view->backButton(), Qt::LeftButton);
  EXPECT_EQ(view->step(), PosMobileStep::customer);
}

// A change of step cross-fades the body and ends on the new step; a change
// during a fade ends on the last step asked for; without interface
// animations the step switches at once.
TEST_F(PosNarrowPage, StepsCrossFadeAndEndOnTheStepAskedFor) {
  const InterfaceMotion motion(true);
  resizeTo(420);
  PosMobileView* view = page->mobileView();
  QStackedWidget* body = view->stepBody();
  // Handles the events still pending from the resize before the fade starts, because the picture's
  // rectangle is compared with the body's below.
  QCoreApplication::processEvents();

  view->goTo(PosMobileStep::products);
  ASSERT_TRUE(isCrossFading(body));
  auto* picture = body->parentWidget()->findChild<QLabel*>(QStringLiteral("ContentCrossFade"));
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->geometry(), body->geometry());
  ASSERT_TRUE(waitFor([&] { return !isCrossFading(body); }));
  EXPECT_EQ(body->currentWidget(), view->productsStep());
  // An effect left on the body would keep drawing every later paint of the steps through it, so
  // the end of the fade has to take it off.
  EXPECT_EQ(body->graphicsEffect(), nullptr);
  EXPECT_EQ(view->subtitle(), "Agrega los productos o servicios");

  // The fade back to the customer step is cut short by goTo with no wait in between. Ending on
  // products shows that the first fade's finish does not put its own target back.
  view->goBack();
  ASSERT_TRUE(isCrossFading(body));
  view->goTo(PosMobileStep::products);
  ASSERT_TRUE(waitFor([&] { return !isCrossFading(body); }));
  EXPECT_EQ(body->currentWidget(), view->productsStep());

  // Locals are destroyed in reverse order, so this setting ends before the one made at the top of
  // the test. With motion off there is no wait after goBack: the new step must already be current
  // when the call returns.
  const InterfaceMotion still(false);
  view->goBack();
  EXPECT_FALSE(isCrossFading(body));
  EXPECT_EQ(body->currentWidget(), view->customerStep());
}

// ---- where the sale is made ----

// The customer step's "Establecimiento" sheet lists the company's
// establishments; another one moves the sale there with its first online
// point, the one in use only closes the sheet.
TEST_F(PosNarrowPage, TheEstablishmentSheetMovesTheSaleToAnotherEstablishment) {
  resizeTo(420);
  ASSERT_EQ(flow()->state().establishment->id, kMain);
  ASSERT_EQ(draft().ptoEmissionId, "ep-m1");
  // Looks the sheet up afresh on every call instead of keeping a pointer, since the sheet goes
  // away when it closes. A null result is how the test sees that it has closed.
  const auto sheet = [&] { return root->findChild<PosEstablishmentSheet*>(); };
  const auto openSheet = [&] {
    QToolButton* button = page->mobileView()->establishmentButton();
    ASSERT_TRUE(button->isVisible());
    EXPECT_EQ(button->toolTip(), "Establecimiento");
    QTest::mouseClick(button, Qt::LeftButton);
    // Waits for the rows view and not just for the sheet, because the establishment entries are
    // searched by object name right afterwards.
    ASSERT_TRUE(waitFor([&] { return sheet() && sheet()->selector()->shownView() == "rows"; }));
  };
  const QString mainPoints = QStringLiteral("GET /emission-points/establishment/") + kMain;

  openSheet();
  // Counted once the sheet is open, so a read caused by opening it is not held against the tap.
  // The count must be the same after the current establishment is tapped: choosing it again
  // reloads nothing.
  const int pointReads = hits(mainPoints);
  QWidget* current = sheet()->selector()->findChild<QWidget*>(QStringLiteral("establishment-") + kMain);
  ASSERT_TRUE(current);
  QTest::mouseClick(current, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return sheet() == nullptr; }));
  EXPECT_EQ(hits(mainPoints), pointReads);
  EXPECT_EQ(flow()->state().establishment->id, kMain);

  // Selected just so that the move has a customer to drop; without this, the check for an empty
  // customer after the move would pass trivially.
  flow()->selectCustomer(finalConsumer());
  AppTheme::apply(root.get(), AppTheme::dark());
  openSheet();
  ASSERT_TRUE(sheet()->selector()->findChild<QWidget*>(QStringLiteral("establishment-") + kBranch));
  saveSettledShot(root.get(), QStringLiteral("pos-narrow-establishment-sheet-dark"));
  AppTheme::apply(root.get(), AppTheme::light());
  saveSettledShot(root.get(), QStringLiteral("pos-narrow-establishment-sheet-light"));
  QTest::mouseClick(sheet()->selector()->findChild<QWidget*>(QStringLiteral("establishment-") + kBranch),
                    Qt::LeftButton);
  // Readiness and the new id are tested together, and the optional establishment is checked before
  // it is read, because the state is polled while the move is still loading.
  ASSERT_TRUE(waitFor([&] {
    return flow()->state().isReady() && flow()->state().establishment && flow()->state().establishment->id == kBranch;
  }));
  EXPECT_EQ(draft().ptoEmissionId, "ep-b1");
  EXPECT_EQ(flow()->state().emissionPoint->id, "ep-b1");
  EXPECT_FALSE(flow()->state().customer.has_value());
  EXPECT_EQ(sheet(), nullptr);
  // Asks the page for its mobile view again after the move and accepts that it may be null or
  // hidden for a while, then expects a fresh start on the customer step.
  ASSERT_TRUE(waitFor([&] { return page->mobileView() && page->mobileView()->isVisible(); }));
  EXPECT_EQ(page->mobileView()->step(), PosMobileStep::customer);

  // Only the customer step offers it.
  page->mobileView()->goTo(PosMobileStep::products);
  EXPECT_FALSE(page->mobileView()->establishmentButton()->isVisible());
}

// ---- the final consumer in one tap ----

TEST_F(PosNarrowPage, FinalConsumerSelectsAndMovesOnOrSaysWhy) {
  // Runs the shortcut twice on the same step widget: first with the final consumer on record,
  // which selects it and goes on to the products, then without the record, which must leave an
  // error text and the step as it was.
  resizeTo(420);
  PosMobileView* view = page->mobileView();
  PosCustomerStep* step = view->customerStep();
  EXPECT_EQ(step->selectButton()->text(), "Seleccionar cliente");
  EXPECT_EQ(step->finalConsumerButton()->text(), "Continuar como consumidor final");
  QTest::mouseClick(step->finalConsumerButton(), Qt::LeftButton);
  // Busy is read straight after the click, before the clock moves, so the flag has to be set by
  // the tap itself and not by the answer.
  EXPECT_TRUE(step->isBusy());
  // A second tap while the first runs does nothing.
  QTest::mouseClick(step->finalConsumerButton(), Qt::LeftButton);
  clock.advance(350ms);
  ASSERT_TRUE(waitFor([&] { return view->step() == PosMobileStep::products; }));
  EXPECT_TRUE(flow()->state().customer->isFinalConsumer());
  EXPECT_FALSE(step->isBusy());

  // Without the record: the not-found text, and the step stays.
  view->goTo(PosMobileStep::customer);
  flow()->newSale();
  customers->truncate(0);
  // The refresh is awaited so that the provider has read the customers again before the button
  // looks for the final consumer; a list read earlier could still hold the record.
  awaitTask(container->read(customersProvider)->refresh());
  QTest::mouseClick(step->finalConsumerButton(), Qt::LeftButton);
  clock.advance(350ms);
  ASSERT_TRUE(waitFor([&] { return !step->isBusy(); }));
  EXPECT_EQ(step->errorText(),
            "No se encontró el registro de Consumidor Final. Este cliente debe existir previamente en el sistema.");
  EXPECT_EQ(view->step(), PosMobileStep::customer);
}

TEST(PosNarrowCustomerCard, BlankValuesShowTheirFallback) {
  const struct {
    const char* value;
    const char* shown;
  } cases[] = {{"", "No registrada"}, {"  n/a ", "No registrada"}, {"-", "No registrada"}, {" Quito ", "Quito"}};
  for (const auto& c : cases) {
    // Values are trimmed before they are judged, so "  n/a " counts as blank and " Quito " comes
    // out as "Quito". The placeholders "-" and "n/a" are treated like an empty text.
    EXPECT_EQ(PosCustomerStep::displayValue(QString::fromUtf8(c.value), QStringLiteral("No registrada")), c.shown) << c.value;
  }
}

// ---- highlight ----

TEST(PosNarrowHighlight, FollowsTheOneLineThatChanged) {
  const auto line = [](const char* id, double quantity, double price = 1) {
    PosItem item;
    item.productId = QString::fromLatin1(id);
    item.quantity = quantity;
    item.unitPrice = price;
    return item;
  };
  // Sets the items alone and leaves the rest of the draft at its defaults, so two drafts built
  // here differ in their lines and in nothing else.
  const auto draft = [](QList<PosItem> items) { return PosDraft().copyWith({.items = std::move(items)}); };
  const PosDraft ab = draft({line("a", 1), line("b", 1)});
  const struct {
    const char* name;
    PosDraft next;
    std::optional<QString> current;
    std::optional<QString> expected;
  } cases[] = {
      {"added", draft({line("a", 1), line("b", 1), line("c", 1)}), std::nullopt, QStringLiteral("c")},
      {"another changed", draft({line("a", 1), line("b", 3)}), QStringLiteral("a"), QStringLiteral("b")},
      {"price changed", draft({line("a", 1, 2), line("b", 1)}), std::nullopt, QStringLiteral("a")},
      {"two at once", draft({line("a", 2), line("b", 2)}), QStringLiteral("a"), std::nullopt},
      {"highlighted removed", draft({line("b", 1)}), QStringLiteral("a"), std::nullopt},
      {"nothing changed", draft({line("a", 1), line("b", 1)}), QStringLiteral("b"), QStringLiteral("b")},
  };
  for (const auto& c : cases) {
    // One added or altered line takes the highlight, as when b goes from 1 to 3 while a holds it.
    // Two altered lines clear it, because neither can be singled out. With no change the current
    // highlight stays, but it is cleared once its line is gone from the draft.
    EXPECT_EQ(PosMobileView::trackHighlight(ab, c.next, c.current), c.expected) << c.name;
  }
}

// ---- the line editor's result ----

class PosNarrowEdit : public PosFixture {};

// Each row adds one line, applies one edit and compares doubles exactly. In the table a negative
// price means that the line keeps its own price; any other value is an amount added to that price,
// not the price itself.
TEST_F(PosNarrowEdit, SavedQuantitiesAndPricesApplyExactly) {
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  const struct {
    double from;
    double to;
    double price;
    double quantity;
    double unitPrice;
  } cases[] = {
      {2, 5, -1, 5, -1},     {5, 2, -1, 2, -1},     {2, 1.5, -1, 1.5, -1},          {1, 1.5, -1, 1.5, -1},
      {1.5, 3, -1, 3, -1},   {2, 2, 0.5, 2, 0.5},   {2, 2, 0.000001, 2, 0.000001},
      // The smallest change a field reads is a change.
      {1, 1.000001, -1, 1.000001, -1}, {100, 100.000001, -1, 100.000001, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to << " at " << c.price);
    // A new sale for each row, so the draft holds one line and the quantity starts from the row's
    // own value instead of adding to the last one.
    pos()->newSale();
    flow()->addProduct(product(1), c.from);
    const PosItem line = draft().items.first();
    const double price = c.price < 0 ? line.unitPrice : line.unitPrice + c.price;
    PosProductsStep::applyEdit(*pos(), line, {c.to, price});
    ASSERT_EQ(draft().items.size(), 1);
    EXPECT_EQ(draft().items.first().quantity, c.quantity);
    // Built with the same addition as the price passed to applyEdit, so the two doubles are
    // identical and an exact comparison holds without a tolerance.
    EXPECT_EQ(draft().items.first().unitPrice, c.unitPrice < 0 ? line.unitPrice : line.unitPrice + c.unitPrice);
  }

  // The smallest change of a price a field reads is a change too, however
  // close the two prices lie in binary (1.000001 − 1 is less than 0.000001 there).
  for (const auto& [from, to] : {std::pair{1.0, 1.000001}, std::pair{100.0, 100.000001}, std::pair{0.0, 0.000001}}) {
    SCOPED_TRACE(::testing::Message() << "price " << from << " -> " << to);
    pos()->newSale();
    flow()->addProduct(product(1), 1);
    pos()->setItemUnitPrice(productId(1), from);
    // The quantity stays at 1, so the price alone decides whether the edit counts as a change.
    PosProductsStep::applyEdit(*pos(), draft().items.first(), {1, to});
    EXPECT_EQ(draft().items.first().unitPrice, to);
  }

  // A price with more decimals than a line carries opens as its nearest six:
  // saved untouched, it stays as it was.
  pos()->newSale();
  flow()->addProduct(product(1), 1);
  pos()->setItemUnitPrice(productId(1), 1.0 / 1.12);
  const PosItem line = draft().items.first();
  // 1 / 1.12 is 0.892857142…, which the editor shows as 0.892857. Getting that value back must
  // count as no edit; storing it would cut the price's remaining decimals although nobody typed
  // anything.
  PosProductsStep::applyEdit(*pos(), line, {1, 0.892857});
  EXPECT_EQ(draft().items.first().unitPrice, 1.0 / 1.12);
}

// A typed quantity is one change of the sale, however many units it adds or
// takes away: stepping unit by unit published a draft per unit.
TEST_F(PosNarrowEdit, AWholeQuantityIsSetInOneChange) {
  ASSERT_TRUE(awaitTask(flow()->initialize()));
  const struct {
    double from;
    double to;
  } cases[] = {{1, 250}, {250, 3}, {2, 1000000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    pos()->newSale();
    flow()->addProduct(product(1), c.from);
    // With a price of 1 the largest row comes to 1,000,000, far below the 12-digit limit, so the
    // limit plays no part in this test.
    pos()->setItemUnitPrice(productId(1), 1);
    const PosItem line = draft().items.first();
    // The spy is created after the line and its price are set up, so it counts what the edit alone
    // publishes. Going from 1 to 250 in single steps would show up here as 249 changes.
    QSignalSpy changes(pos().get(), &StateNotifierBase::changed);
    PosProductsStep::applyEdit(*pos(), line, {c.to, line.unitPrice});
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(draft().items.first().quantity, c.to);
  }
}

TEST(PosNarrowCard, ShowsTheLineAndReactsOnlyWhenEnabled) {
  PosItem item;
  item.productId = QStringLiteral("p");
  item.name = QStringLiteral("Arroz");
  item.quantity = 3;
  item.unitPrice = 1.5;
  PosProductItemCard card(item, true, true);
  EXPECT_EQ(card.objectName(), "pos-product-p");
  EXPECT_EQ(card.detailText(), "3 × $1.50 sin impuestos");
  EXPECT_EQ(card.amountText(), "$4.50");
  EXPECT_EQ(card.hintText(), "Toca para editar");
  item.quantity = 2.5;
  // A quantity drops decimals it does not need, 3 and not 3.00, while a price keeps at least two,
  // $1.50.
  EXPECT_EQ(PosProductItemCard(item, false, true).detailText(), "2.5 × $1.50 sin impuestos");

  card.resize(360, PosProductItemCard::kMinHeight);
  card.show();
  QSignalSpy edits(&card, &PosProductItemCard::editRequested);
  QSignalSpy deletes(&card, &PosProductItemCard::deleteRequested);
  QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(100, 40));
  EXPECT_EQ(edits.count(), 1);
  // A swipe to the left past 40 % deletes once and springs back.
  QTest::mousePress(&card, Qt::LeftButton, {}, QPoint(300, 40));
  QTest::mouseMove(&card, QPoint(100, 40));
  QTest::mouseRelease(&card, Qt::LeftButton, {}, QPoint(100, 40));
  EXPECT_EQ(deletes.count(), 1);
  EXPECT_EQ(card.swipeOffset(), 0);
  // Still the one edit from the click before: the release that ends a swipe must not be taken for
  // a tap as well.
  EXPECT_EQ(edits.count(), 1);

  // The line's value as the invoice charges it, beside the price it was
  // worked from, each with every decimal it carries.
  const struct {
    double quantity;
    double unitPrice;
    const char* detail;
    const char* amount;
  } lines[] = {
      {0.75, 16.90, "0.75 × $16.90 sin impuestos", "$12.68"},
      {1.5, 2.15, "1.5 × $2.15 sin impuestos", "$3.23"},
      {1.000001, 2, "1.000001 × $2.00 sin impuestos", "$2.00"},
      {0.125, 16.90, "0.125 × $16.90 sin impuestos", "$2.11"},
      {3, 1.115, "3 × $1.115 sin impuestos", "$3.35"},
      {7, 0.8929, "7 × $0.8929 sin impuestos", "$6.25"},
      {1, 0.005, "1 × $0.005 sin impuestos", "$0.01"},
  };
  // Amounts are rounded to cents with halves going up: 0.75 × 16.90 = 12.675 gives $12.68 and 3 ×
  // 1.115 = 3.345 gives $3.35, while 0.125 × 16.90 = 2.1125 gives $2.11. The rounding has to
  // follow the decimal value, since prices such as 2.15 have no exact binary form.
  for (const auto& line : lines) {
    PosItem priced = item;
    priced.quantity = line.quantity;
    priced.unitPrice = line.unitPrice;
    const PosProductItemCard shown(priced, false, true);
    EXPECT_EQ(shown.detailText(), QString::fromUtf8(line.detail));
    EXPECT_EQ(shown.amountText(), line.amount) << line.detail;
  }

  PosProductItemCard disabled(item, false, false);
  disabled.resize(360, PosProductItemCard::kMinHeight);
  disabled.show();
  QSignalSpy none(&disabled, &PosProductItemCard::editRequested);
  QSignalSpy noDelete(&disabled, &PosProductItemCard::deleteRequested);
  // The same click that opened the editor above, followed by an even longer swipe, 250 of 360 px.
  // The gestures are good enough to act, so the silence comes from the card's state.
  QTest::mouseClick(&disabled, Qt::LeftButton, {}, QPoint(100, 40));
  QTest::mousePress(&disabled, Qt::LeftButton, {}, QPoint(300, 40));
  QTest::mouseMove(&disabled, QPoint(50, 40));
  QTest::mouseRelease(&disabled, Qt::LeftButton, {}, QPoint(50, 40));
  EXPECT_EQ(none.count() + noDelete.count(), 0);
  EXPECT_TRUE(disabled.hintText().isEmpty());
}

// The line editor names the price per unit with every decimal it carries.
TEST(PosNarrowEditSheet, ShowsTheUnitPriceWithItsOwnDecimals) {
  const struct {
    double price;
    const char* shown;
  } cases[] = {{0.8929, "$0.8929 c/u"}, {0.005, "$0.005 c/u"}, {16.9, "$16.90 c/u"}};
  for (const auto& c : cases) {
    // Seven units, so a label that showed the line's amount instead of the price of one unit would
    // fail. Prices are padded to two decimals, 16.9 to $16.90, but never rounded to two: 0.005
    // stays $0.005.
    const PosProductEditSheet sheet(PosItem{QStringLiteral("p1"), QStringLiteral("Arroz"), {}, {}, 7, c.price});
    const auto* each = sheet.findChild<QLabel*>(QStringLiteral("posSheetEach"));
    ASSERT_TRUE(each);
    EXPECT_EQ(each->text(), c.shown);
  }
}

// ---- swipe to invoice ----

TEST(PosNarrowSwipe, ConfirmsFrom78PercentOnceAfter180Ms) {
  // 170 wide: a travel of 100, so 77 and 78 pixels are 0.77 and 0.78.
  const struct {
    int moved;
    bool confirms;
  } cases[] = {{77, false}, {78, true}, {100, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moved);
    // A new widget for every row, because a confirmed one ignores further swipes until it is
    // reset.
    SwipeToConfirm swipe(QStringLiteral("Desliza para facturar"), MaterialIcons::arrowForward);
    swipe.resize(170, SwipeToConfirm::kHeight);
    swipe.show();
    ASSERT_EQ(swipe.travel(), 100);
    QSignalSpy confirmed(&swipe, &SwipeToConfirm::confirmed);
    const QPoint start = swipe.thumbRect().center();
    QTest::mousePress(&swipe, Qt::LeftButton, {}, start);
    QTest::mouseMove(&swipe, start + QPoint(c.moved, 0));
    // Started before the release, so the measured time covers the whole delay between letting go
    // and the signal.
    QElapsedTimer released;
    released.start();
    QTest::mouseRelease(&swipe, Qt::LeftButton, {}, start + QPoint(c.moved, 0));
    // Even a full swipe has not confirmed at the moment of release; the signal comes later,
    // through the event loop.
    EXPECT_EQ(confirmed.count(), 0);
    if (c.confirms) {
      ASSERT_TRUE(confirmed.wait(2000));
      // 170 and not 180 leaves room for a timer that fires slightly early, as Qt's coarse timers
      // may by up to 5 %, which is 9 ms here.
      EXPECT_GE(released.elapsed(), 170);
      // Further swipes are ignored until the owner resets it.
      QTest::mousePress(&swipe, Qt::LeftButton, {}, swipe.thumbRect().center());
      QTest::mouseRelease(&swipe, Qt::LeftButton, {}, swipe.thumbRect().center());
      EXPECT_TRUE(swipe.isConfirmed());
      EXPECT_EQ(confirmed.count(), 1);
    } else {
      // It springs back to rest, never having confirmed.
      ASSERT_TRUE(QTest::qWaitFor([&] { return swipe.offset() == 0; }, 2000));
      EXPECT_FALSE(swipe.isConfirmed());
      EXPECT_EQ(confirmed.count(), 0);
    }
  }
}

// ---- the confirmation sheet ----

TEST(PosNarrowSheet, ClosesOnceWhenPulledFarOrFlungFast) {
  const struct {
    double pulled;
    double velocity;
    bool closes;
  } cases[] = {{149, 0, false}, {150, 0, true}, {20, 899, false}, {20, 900, true}, {0, 2000, true}};
  // Either limit is enough alone: a pull of 150 px closes with no speed, and a speed of 900 closes
  // after 20 px. One less on each, 149 px or 899, lets the sheet settle back. The last row closes
  // on speed without any pull.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pulled << " px at " << c.velocity);
    PosFullscreenConfirmation sheet;
    sheet.setContent(new QWidget);
    sheet.resize(400, 700);
    sheet.show();
    QSignalSpy closed(&sheet, &PosFullscreenConfirmation::closed);
    // The drag methods are called directly, so distance and speed are exact; with mouse events the
    // speed would depend on how fast the test runs.
    sheet.dragStart();
    // The refused 30 px leave no debt: the pull that follows counts in full, as the row with
    // exactly 150 shows by closing.
    sheet.dragUpdate(-30);  // upwards past rest stays at rest
    EXPECT_EQ(sheet.offset(), 0);
    sheet.dragUpdate(c.pulled);
    sheet.dragEnd(c.velocity);
    if (c.closes) {
      ASSERT_TRUE(QTest::qWaitFor([&] { return closed.count() > 0; }, 2000));
      // Nothing moves or closes it again.
      sheet.dragUpdate(10);
      sheet.dragEnd(5000);
      sheet.close();
      // Lets anything the extra calls may have queued run before the count, so that a late second
      // signal would be caught.
      QCoreApplication::processEvents();
      EXPECT_EQ(closed.count(), 1);
    } else {
      ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.isSettling(); }, 2000));
      EXPECT_EQ(sheet.offset(), 0);
      EXPECT_EQ(closed.count(), 0);
      // A sheet that sprang back can still be closed, and calling close twice still reports it
      // once.
      sheet.close();
      sheet.close();
      EXPECT_EQ(closed.count(), 1);
    }
  }
  PosFullscreenConfirmation sheet;
  sheet.resize(400, 700);
  sheet.dragUpdate(350);
  // The content loses 0.12 of its opacity over the sheet's full height: 350 of 700 px is half, so
  // 1 − 0.06 = 0.94. A pull far beyond the height stops at the full loss, 0.88.
  EXPECT_NEAR(sheet.contentOpacity(), 0.94, 1e-9);
  sheet.dragUpdate(5000);
  EXPECT_NEAR(sheet.contentOpacity(), 0.88, 1e-9);
}

TEST(PosNarrowConfirmationTexts, CountsLinesAndSignsDiscounts) {
  EXPECT_EQ(PosConfirmationStep::linesText(1), "1 producto");
  EXPECT_EQ(PosConfirmationStep::linesText(2), "2 productos");
  // The amount is passed as a positive number and the flag alone adds the sign, which goes before
  // the currency symbol.
  EXPECT_EQ(PosConfirmationStep::amountText(1.5, true), "-$1.50");
  EXPECT_EQ(PosConfirmationStep::amountText(1.5, false), "$1.50");
}

// ---- the completed view ----

TEST(PosNarrowCompleted, ShowsWhatTheInvoiceSays) {
  const QString pending = QStringLiteral("La venta fue guardada. La emisión electrónica está pendiente por disponibilidad.");
  const struct {
    const char* status;
    const char* accessKey;
    const char* sequential;
    double total;
    const char* title;
    QString pendingText;
    bool actions;
    const char* sequentialText;
    const char* totalText;
  } cases[] = {
      {" creado ", "clave", "001-002-000000152", 12.5, "Factura creada", pending, true, "001-002-000000152", "$12.50"},
      // The server's bare sequential, with the series its access key names.
      {"AUTORIZADO", "1612202601179001234500110010030000001521234567818", "000000152", 2.28, "Factura generada",
       QString(), true, "001-003-000000152", "$2.28"},
      {"CREADO", "", "", 3, "Factura creada", pending, false, "", "$3.00"},
      {"AUTORIZADO", "clave", "  ", 0, "Factura generada", QString(), true, "", "$0.00"},
  };
  // One view shows all the rows in turn, so each display must replace everything the last one
  // left. The third row, with no access key and no sequential, would expose a number or invoice
  // actions kept from the second.
  PosCompletedView view;
  view.resize(420, 800);
  view.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    Invoice invoice;
    invoice.status = QString::fromLatin1(c.status);
    invoice.accessKey = QString::fromLatin1(c.accessKey);
    invoice.sequential = QString::fromLatin1(c.sequential);
    invoice.totalValue = c.total;
    view.display(invoice);
    // The status is matched without regard to case or outer spaces, so " creado " reads as CREADO.
    // That status also brings the pending text, which AUTORIZADO leaves empty.
    EXPECT_EQ(view.title(), c.title);
    EXPECT_EQ(view.pendingText(), c.pendingText);
    // The actions depend on the access key and not on the status: both statuses offer them with a
    // key, and the row without one does not.
    EXPECT_EQ(view.offersInvoiceActions(), c.actions);
    // A sequential that already has its series is shown as it is. In the second row the key holds
    // 001003 right before 000000152, which gives 001-003-000000152. A sequential of spaces alone
    // shows as empty.
    EXPECT_EQ(view.sequentialText(), c.sequentialText);
    EXPECT_EQ(view.totalText(), c.totalText);
    EXPECT_TRUE(view.newSaleButton()->isVisible());
  }
}

}  // namespace
}  // namespace tallora::testing

namespace tallora::testing {
namespace {

// ---- the spoken line of a completed sale ----

class RecordingSpeaker final : public PosSaleSpeaker {
 public:
  // Keeps the text in order instead of playing it, so a test can check both what was said and how
  // often.
  void speak(const QString& text) override { said.append(text); }
  QStringList said;
};

// The result of announce tells whether the line was spoken. The first call shows that it works
// with everything in place; each later one takes away a single condition: the view, the
// preference, then the speaker.
TEST_F(PosNarrowEdit, TheSaleIsAnnouncedOnlyWithVoiceResponsesOn) {
  const auto preference = container->read(assistantVoiceResponsesProvider);
  const auto speaker = std::make_shared<RecordingSpeaker>();
  EXPECT_TRUE(awaitTask(PosSaleAnnouncement::announce(preference, speaker, [] { return true; })));
  EXPECT_EQ(speaker->said, QStringList{"Venta registrada correctamente"});
  // The view went away meanwhile: nothing is said.
  EXPECT_FALSE(awaitTask(PosSaleAnnouncement::announce(preference, speaker, [] { return false; })));
  // Awaited, so the new setting is stored before the next announcement reads it.
  awaitTask(preference->setEnabled(false));
  EXPECT_FALSE(awaitTask(PosSaleAnnouncement::announce(preference, speaker, [] { return true; })));
  // Without a speech output the sale goes unannounced.
  awaitTask(preference->setEnabled(true));
  // The preference is on again by now, so the missing speaker is the one reason left for the
  // refusal.
  EXPECT_FALSE(awaitTask(PosSaleAnnouncement::announce(preference, nullptr, [] { return true; })));
  // Still the one line from the first call, so none of the refused announcements reached the
  // speaker.
  EXPECT_EQ(speaker->said.size(), 1);
}

}  // namespace
}  // namespace tallora::testing
