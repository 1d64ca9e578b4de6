// The point of sale shows every amount whole, however large: the cart line's
// price and quantity, the narrow cart's cards, the confirmation's and the
// completed sale's totals. A long name gives way with "…" instead.
#include "features/pos/presentation/views/pos_completed_view.h"
#include "features/pos/presentation/views/pos_confirmation_step.h"
#include "features/pos/presentation/views/pos_desktop_view.h"
#include "features/pos/presentation/views/pos_invoice_details_panel.h"
#include "features/pos/presentation/views/pos_mobile_view.h"
#include "features/pos/presentation/views/pos_products_step.h"
#include "features/pos/presentation/widgets/pos_inline_price.h"
#include "features/pos/presentation/widgets/pos_invoice_item_row.h"
#include "features/pos/presentation/widgets/pos_product_item_card.h"
#include "features/pos/presentation/widgets/pos_product_result_tile.h"
#include "pos/pos_page_fixture.h"
#include "presentation/theme/text_style.h"
#include "support/labels_fit.h"
#include "support/screenshots.h"

#include <QFontMetrics>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// Twelve digits is far below 2^53, so a double holds this price exactly and its text with two
// decimals is exactly "123456789012.00".
constexpr double kHugePrice = 123456789012;
// Has to stay wider than the name's room at each size tested, or the checks for a closing "…"
// fail.
const QString kLongName = QStringLiteral(
    "Aceite de oliva extra virgen prensado en frío botella de vidrio de un litro edición especial de temporada");

// An amount label that shows its whole text in the room it has.
void expectWhole(const AmountLabel* label, const QString& text) {
  // A failed ASSERT returns from this helper only; the calling test carries on with its next line.
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text(), text);
  EXPECT_TRUE(label->isVisible());
  EXPECT_GE(label->width(), label->shownWidth()) << text.toStdString();
  // As QLabel itself measures the text at the size shown.
  EXPECT_GE(label->width(), label->QLabel::sizeHint().width()) << text.toStdString();
  // A label can be wide enough for its text and still be pushed past the window's edge, so its
  // rectangle is mapped to window coordinates and must lie wholly inside.
  const QWidget* window = label->window();
  EXPECT_TRUE(window->rect().contains(QRect(label->mapTo(window, QPoint()), label->size()))) << text.toStdString();
}

// Adds two steps to the page fixture: a resize that returns with the layout settled, and a quoted
// sale at kHugePrice.
class PosLargeAmounts : public PosPageFixture {
 protected:
  // Waits until the page has taken the root's new width, then delivers the layout requests still
  // queued, so widths read afterwards belong to the new size and not to the one before.
  void resizeTo(int width) {
    root->resize(width, 820);
    ASSERT_TRUE(waitFor([&] { return page->width() == width; })) << page->width();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  }

  // The rice at a twelve-digit price, quoted.
  void sellAtAHugePrice() {
    // The price is set by product id, so the product has to be in the cart first. The fixture's
    // clock is moved on by hand before the wait, and callers may read sale().quote only after this
    // has succeeded.
    flow()->selectCustomer(finalConsumer());
    flow()->addProduct(product(1), 1);
    pos()->setItemUnitPrice(productId(1), kHugePrice);
    clock.advance(350ms);
    ASSERT_TRUE(waitFor([&] { return sale().quote.has_value(); }));
  }
};

TEST_F(PosLargeAmounts, TheCartLineShowsAHugePriceAndAManyDecimalQuantityWholeAndShortensTheName) {
  // The line is built by hand and added directly, which lets the test choose a name, a six-decimal
  // quantity and a price together.
  PosItem line;
  line.productId = QStringLiteral("long-line");
  line.name = kLongName;
  line.codeMain = QStringLiteral("ACE-900");
  line.quantity = 0.333333;
  line.unitPrice = kHugePrice;
  pos()->addItem(line);
  for (const bool dark : {false, true}) {
    AppTheme::apply(root.get(), dark ? AppTheme::dark() : AppTheme::light());
    for (const int width : {1366, 1100}) {
      // Failures inside expectWhole point at the helper's lines; the trace adds which width and
      // theme was being checked.
      SCOPED_TRACE(::testing::Message() << width << (dark ? " dark" : ""));
      resizeTo(width);
      // Looked up after each resize, so the row measured is the one the page shows at this width.
      PosInvoiceItemRow* row = page->desktopView()->detailsPanel()->row(line.productId);
      ASSERT_TRUE(row);
      expectWhole(row->price()->label(), QStringLiteral("$123456789012.00"));
      expectWhole(row->quantityLabel(), QStringLiteral("0.333333"));
      // text() is the shortened name and fullText() the whole one. The shortened text is also
      // measured in the label's own font, since ending in "…" does not by itself prove that it
      // fits.
      EXPECT_TRUE(row->nameLabel()->text().endsWith(u'…')) << row->nameLabel()->text().toStdString();
      EXPECT_EQ(row->nameLabel()->fullText(), kLongName);
      EXPECT_LE(row->nameLabel()->fontMetrics().horizontalAdvance(row->nameLabel()->text()), row->nameLabel()->width());
      saveShot(root.get(), QStringLiteral("pos-large-cart-%1-%2").arg(width).arg(dark ? "dark" : "light"));
    }
  }
}

// A search result with a long name and a large price: the name ends in "…"
// within its room, the price keeps all of its own.
TEST_F(PosLargeAmounts, ASearchResultShortensALongNameButNotItsPrice) {
  ProductSummary product;
  product.id = QStringLiteral("p-long");
  product.name = kLongName;
  product.codeMain = QStringLiteral("ACE-900");
  product.unit = QStringLiteral("Unidad");
  product.basePrice = kHugePrice;
  // The tile stands in a small window of its own, so its width is set by the 420 pixels here and
  // not by the page's layout.
  QWidget window;
  auto* column = new QVBoxLayout(&window);
  auto* tile = new PosProductResultTile(product, &window);
  column->addWidget(tile);
  AppTheme::apply(&window, AppTheme::light());
  window.resize(420, 120);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_EQ(tile->title(), kLongName);
  // The tile still reports the whole name through title(), while the label found by its object
  // name holds the text shown, which must be the shortened one.
  const auto* title = tile->findChild<ElidedLabel*>(QStringLiteral("posResultTitle"));
  ASSERT_TRUE(title);
  EXPECT_TRUE(title->text().endsWith(u'…')) << title->text().toStdString();
  auto* price = tile->findChild<QLabel*>(QStringLiteral("posResultPrice"));
  ASSERT_TRUE(price);
  // Only the start is compared, so text after the amount does not matter here; the width check
  // below still covers the label's whole text.
  EXPECT_TRUE(price->text().startsWith(QStringLiteral("$123456789012.00")));
  EXPECT_GE(price->width(), price->sizeHint().width());
  saveShot(&window, QStringLiteral("pos-large-search-result"));
}

TEST_F(PosLargeAmounts, TheNarrowCartAndConfirmationShowATwelveDigitTotalWhole) {
  sellAtAHugePrice();
  // Taken from the quote instead of a constant, so the test holds whatever taxes the quote adds to
  // the price.
  const QString totalText = QStringLiteral("$") + QString::number(sale().quote->totalValue, 'f', 2);
  // Dark comes first and light last, so each call leaves the page in the light theme for the steps
  // that follow.
  const auto shots = [&](const QString& name) {
    for (const bool dark : {true, false}) {
      AppTheme::apply(root.get(), dark ? AppTheme::dark() : AppTheme::light());
      saveShot(root.get(), QStringLiteral("pos-large-narrow-%1-%2").arg(name, dark ? "dark" : "light"));
    }
  };
  resizeTo(420);
  PosMobileView* mobile = page->mobileView();
  ASSERT_TRUE(mobile);
  mobile->goTo(PosMobileStep::products);
  PosProductsStep* products = mobile->productsStep();
  // The button is part of the wait because a click on a disabled button would be ignored and the
  // confirmation would not open.
  ASSERT_TRUE(waitFor([&] { return products->cards().size() == 1 && products->continueButton()->isEnabled(); }));
  PosProductItemCard* card = products->cards().first();
  EXPECT_EQ(card->amountText(), QStringLiteral("$123456789012.00"));
  // The card reports the room for its amount, and the text is measured here in the bold emphasis
  // font derived from the card's font. The comparison holds only while the card draws its amount
  // in that same font.
  const QFontMetrics amountMetrics(textFont(TextStyle::emphasis, TextWeight::bold, card->font()));
  EXPECT_GE(card->amountRoom(), amountMetrics.horizontalAdvance(card->amountText()));
  shots(QStringLiteral("cart"));

  QTest::mouseClick(products->continueButton(), Qt::LeftButton);
  PosConfirmationStep* step = nullptr;
  // The search is repeated until the step exists, and the assignment inside the condition keeps
  // the pointer for the lines below.
  ASSERT_TRUE(waitFor([&] { return (step = root->findChild<PosConfirmationStep*>()) && step->isVisible(); }));
  ASSERT_TRUE(waitFor([&] { return step->canConfirm(); }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  expectWhole(step->findChild<AmountLabel*>(), totalText);
  shots(QStringLiteral("confirmation"));
}

// The completed sale in a phone's width: the total steps down rather than
// pushing the view past its window.
TEST(PosCompletedLargeTotal, ATwelveDigitTotalFitsAPhonesWidth) {
  for (const bool dark : {false, true}) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* view = new PosCompletedView(&window);
    column->addWidget(view);
    AppTheme::apply(&window, dark ? AppTheme::dark() : AppTheme::light());
    Invoice invoice;
    invoice.status = QStringLiteral("CREADO");
    invoice.accessKey = QStringLiteral("clave");
    invoice.sequential = QStringLiteral("001-002-000000152");
    // This is kHugePrice times 1.15: 123456789012 + 18518518351.80 = 141975307363.80.
    invoice.totalValue = 141975307363.80;
    view->display(invoice);
    window.resize(420, 860);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // A layout whose minimum width exceeds 420 would force the window wider, so an unchanged width
    // shows that the view's minimum fits.
    EXPECT_EQ(window.width(), 420);
    EXPECT_EQ(view->title(), "Factura creada");
    expectWhole(view->findChild<AmountLabel*>(), QStringLiteral("$141975307363.80"));
    const QStringList faults = labelsThatDoNotFit(view);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    saveShot(&window, QStringLiteral("pos-large-completed-%1").arg(dark ? "dark" : "light"));
  }
}

}  // namespace
}  // namespace tallora::testing
