// What follows a sale on the narrow point of sale: the word that no printer
// is configured, the invoice list, and leaving the page.
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "features/pos/presentation/views/pos_completed_view.h"
#include "features/pos/presentation/views/pos_mobile_view.h"
#include "pos/pos_app_fixture.h"
#include "presentation/widgets/app_snack_bar.h"
#include "support/text_contrast.h"
#include "support/texts_fit.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// The narrow point of sale on a till with no receipt printer configured
// (automatic printing stays on, its default).
class PosAfterSaleTest : public PosAppFixture {
 protected:
  void SetUp() override {
    PosAppFixture::SetUp();
    auto none = std::make_shared<ScriptedChannel>();
    none->printers = QVariantList{};
    PosPrinterService::install(
        std::make_shared<PreferencesServiceImpl>(preferencesDir.filePath(QStringLiteral("none.ini"))), none);
  }

  PosMobileView* mobile() const { return page()->mobileView(); }

  // A sale of one rice to the final consumer, through to the completed step.
  void sell() {
    flow()->selectCustomer(finalConsumer());
    flow()->addProduct(product(1));
    quoteNow();
    ASSERT_TRUE(awaitTask(checkout()->checkout()));
    ASSERT_TRUE(waitFor([&] { return mobile()->step() == PosMobileStep::completed; }));
  }
};

TEST_F(PosAfterSaleTest, NoPrinterIsSaidOnceWithoutCoveringTheNextSale) {
  openPointOfSale();
  root->resize(420, 800);
  ASSERT_TRUE(waitFor([&] { return mobile() && mobile()->isVisible(); }));
  // The invoice list, kept open as behind the point of sale.
  auto list = container->listenState(invoiceListProvider, [](const InvoiceListState&) {});
  awaitTask(container->read(invoiceListProvider)->refresh());

  sell();
  PosCompletedView* completed = mobile()->completedView();
  ASSERT_TRUE(waitFor([&] { return !completed->printerNotice().isEmpty(); }));
  EXPECT_TRUE(completed->printerNotice().startsWith(QStringLiteral("Configura una impresora antes de imprimir.")));
  EXPECT_TRUE(completed->printerNotice().contains(QStringLiteral("href=\"/settings\"")));
  EXPECT_EQ(AppSnackBar::current(root.get()), nullptr);
  saveShot(root.get(), QStringLiteral("pos-after-sale-no-printer-420"));
  // The list has the new invoice without a reload by hand.
  const QString first = checkout()->state().invoice->id;
  ASSERT_TRUE(waitFor([&] {
    const auto& items = container->read(invoiceListProvider)->state().items;
    return std::any_of(items.begin(), items.end(), [&](const InvoiceSummary& row) { return row.id == first; });
  }));

  QTest::mouseClick(completed->newSaleButton(), Qt::LeftButton);
  sell();
  const QString second = checkout()->state().invoice->id;
  ASSERT_NE(second, first);
  // The next frames would have brought the reminder back: let the print run.
  ASSERT_TRUE(waitFor([&] { return completed->invoice() && completed->invoice()->id == second; }));
  QCoreApplication::processEvents();
  EXPECT_TRUE(completed->printerNotice().isEmpty());
  EXPECT_EQ(AppSnackBar::current(root.get()), nullptr);

  // Leaving closes the finished sale: coming back from the list starts a new one.
  router->go(QStringLiteral("/invoices"));
  ASSERT_TRUE(waitFor([&] { return !checkout()->state().invoice; }));
  EXPECT_TRUE(draft().items.isEmpty());
}

// The contrast of the link a label shows, read from its underline in
// `picture` (a picture of the label's window): the longest run of one
// colour along a row, against the commonest colour around it.
double linkContrast(const QImage& picture, QLabel* label) {
  const QRect box = QRect(label->mapTo(label->window(), QPoint(0, 0)), label->size()).intersected(picture.rect());
  QHash<QRgb, int> counts;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) ++counts[picture.pixel(x, y)];
  }
  QRgb ground = picture.pixel(box.topLeft());
  for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
    if (it.value() > counts.value(ground)) ground = it.key();
  }
  QRgb ink = ground;
  int longest = 0;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    int run = 0;
    for (int x = box.left(); x <= box.right(); ++x) {
      const QRgb pixel = picture.pixel(x, y);
      run = pixel == ground ? 0 : (x > box.left() && pixel == picture.pixel(x - 1, y) ? run + 1 : 1);
      if (run > longest) {
        longest = run;
        ink = pixel;
      }
    }
  }
  return longest > 20 ? contrastRatio(ground, ink) : 0;
}

// In the dark theme the sale reads: a line's quantity buttons on the
// desktop, and on a phone the sale's end, its invoice number's pill and the
// link to set a printer up.
TEST_F(PosAfterSaleTest, TheSaleAndItsEndReadInTheDarkTheme) {
  openPointOfSale(AppTheme::dark());
  flow()->addProduct(product(1));
  ASSERT_TRUE(waitFor([&] { return root->findChild<QPushButton*>(QStringLiteral("posLineButton")) != nullptr; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(unreadableTexts(root.get()), QStringList());
  saveShot(root.get(), QStringLiteral("pos-sale-line-dark"));
  flow()->removeProduct(product(1).id);

  root->resize(420, 800);
  ASSERT_TRUE(waitFor([&] { return mobile() && mobile()->isVisible(); }));
  sell();
  PosCompletedView* completed = mobile()->completedView();
  ASSERT_TRUE(waitFor([&] { return !completed->printerNotice().isEmpty(); }));
  QCoreApplication::processEvents();
  const QImage picture = root->grab().toImage().convertToFormat(QImage::Format_RGB32);
  saveShot(picture, QStringLiteral("pos-after-sale-dark-420"));
  EXPECT_EQ(unreadableTexts(root.get()), QStringList());
  auto* notice = completed->findChild<QLabel*>(QStringLiteral("PosPrinterNotice"));
  ASSERT_TRUE(notice);
  EXPECT_GE(linkContrast(picture, notice), 4.5);
}

// A sale under way is not dropped by leaving the page.
TEST_F(PosAfterSaleTest, LeavingKeepsASaleUnderWay) {
  openPointOfSale();
  flow()->selectCustomer(finalConsumer());
  flow()->addProduct(product(1));
  router->go(QStringLiteral("/invoices"));
  ASSERT_TRUE(waitFor([&] { return page() == nullptr; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(draft().items.size(), 1);
}

}  // namespace
}  // namespace tallora::testing
