// The customer display at the least size its window takes shows a sale of
// twelve-digit amounts whole: every line total and sum reads to the cent and
// nothing scrolls sideways.
#include "features/pos/presentation/customer_display/pos_customer_display_page.h"
#include "features/pos/presentation/notifiers/pos_customer_display_notifier.h"
#include "features/pos/presentation/providers/pos_customer_display_providers.h"
#include "platform/dotenv/dot_env.h"
#include "presentation/theme/app_theme.h"
#include "presentation/widgets/amount_label.h"
#include "support/app_container.h"
#include "support/labels_fit.h"
#include "support/screenshots.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace tallora::testing {
namespace {

// The sums follow from the lines: 1 x 123456789012 plus 3 x 0.5 is the subtotal 123456789013.50,
// 15% of that rounds to 18518518352.03, and the two add up to 141975307365.53. At this size a
// double still tells one cent from the next, so the cents can be checked on screen.
PosCustomerDisplayState hugeSale(bool completed) {
  const QList<PosItem> lines{
      {"p1", "Aceite de girasol vegetal botella de vidrio 1 L", QStringLiteral("ACE-900"), std::nullopt, 1, 123456789012},
      {"p2", "Cola", std::nullopt, std::nullopt, 3, 0.5}};
  return PosCustomerDisplayState{.status = PosCustomerDisplayStatus::sale,
                                 .customerName = QStringLiteral("Consumidor Final"),
                                 .hasCustomer = true,
                                 .items = lines,
                                 .subtotal = 123456789013.50,
                                 .iva = 18518518352.03,
                                 .total = 141975307365.53,
                                 .hasQuote = true,
                                 .isCompleted = completed,
                                 .hasInvoice = completed};
}

TEST(CustomerDisplayLargeAmounts, AtItsLeastSizeEveryAmountReadsWholeAndNothingScrollsSideways) {
  DotEnv::loadFromString(QStringLiteral("API_BASE_URL=http://127.0.0.1:9\n"));
  auto container = appContainer();
  for (const bool dark : {false, true}) {
    // A new page for each theme, destroyed at the end of the pass while the container it was given
    // lives on.
    PosCustomerDisplayPage page(container.get());
    AppTheme::apply(&page, dark ? AppTheme::dark() : AppTheme::light());
    page.resize(480, 480);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    for (const bool completed : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (completed ? "completed" : "products") << (dark ? " dark" : ""));
      // The sale enters as the map form of its JSON, through the notifier in the page's own
      // container, so its amounts must also survive being written and read back.
      container->read(posCustomerDisplayProvider)->updateFromJson(toVariantMap(hugeSale(completed).toJson()));
      const QImage picture = settledPicture(&page, 250, 3000);
      saveShot(picture, QStringLiteral("customer-display-large-%1-%2").arg(completed ? "completed" : "products", dark ? "dark" : "light"));
      // Checked again once the sale is in: content with a larger minimum width could make the
      // window grow, and the checks below would then pass at a size nobody asked for.
      ASSERT_EQ(page.size(), QSize(480, 480));
      QStringList amounts;
      for (const AmountLabel* amount : page.findChildren<AmountLabel*>()) {
        // Hidden labels are left out, so the list proves that an amount is on screen and not
        // merely somewhere in the widget tree.
        if (!amount->isVisible()) continue;
        amounts << amount->text();
        EXPECT_GE(amount->width(), amount->shownWidth()) << amount->text().toStdString();
      }
      // Also keeps the loop above from passing on a page that shows no amounts at all.
      EXPECT_TRUE(amounts.contains(QStringLiteral("$141975307365.53"))) << amounts.join(u' ').toStdString();
      if (!completed) {
        EXPECT_TRUE(amounts.contains(QStringLiteral("$123456789012.00"))) << amounts.join(u' ').toStdString();
      }
      // A horizontal bar counts as sideways scrolling only when it is visible and has a range;
      // with a maximum of 0 there is nowhere to scroll. Vertical bars are not restricted here.
      for (const QScrollBar* bar : page.findChildren<QScrollBar*>()) {
        if (bar->orientation() == Qt::Horizontal) {
          EXPECT_FALSE(bar->isVisible() && bar->maximum() > 0);
        }
      }
      const QStringList faults = labelsThatDoNotFit(&page);
      EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
  }
  DotEnv::clear();
}

}  // namespace
}  // namespace tallora::testing
