#include "features/analytics/application/analytics_format.h"
#include "features/analytics/presentation/charts/analytics_bar_chart.h"
#include "features/analytics/presentation/charts/analytics_line_chart.h"
#include "features/analytics/presentation/pages/analytics_page.h"
#include "features/analytics/presentation/providers/analytics_providers.h"
#include "features/analytics/presentation/widgets/analytics_body.h"
#include "features/analytics/presentation/widgets/granularity_selector.h"
#include "pos/pos_app_fixture.h"
#include "presentation/widgets/refresh_scroll_area.h"
#include "support/screenshots.h"

#include <QPushButton>

namespace tallora::testing {
namespace {

// The app's window over the sandbox, signed in as the owner, from the
// analytics to a sale at the point of sale and back.
class AnalyticsEndToEnd : public PosAppFixture {
 protected:
  void openApp() { PosAppFixture::openApp(QStringLiteral("OWNER"), QStringLiteral("/analytics"), QSize(1366, 1400)); }

  AnalyticsPage* page() const { return root->findChild<AnalyticsPage*>(); }
  AnalyticsContent* content() const { return page()->body()->content(); }
  AnalyticsState state() { return container->read(analyticsProvider)->state(); }
  bool settledOnContent() {
    return page() && page()->isVisible() && !state().isLoading && !state().isRefreshing && state().kpis &&
           page()->body()->currentWidget() == content() && content()->isSettled();
  }
  QString todaysPoint() const { return content()->salesChart()->tooltipAt(13).section(u'\n', -1); }
};

TEST_F(AnalyticsEndToEnd, ASaleAtThePointOfSaleRaisesTodaysSalesPointAndTheProductsBar) {
  openApp();
  ASSERT_TRUE(waitFor([&] { return settledOnContent(); }));
  content()->selector()->segment(Granularity::day)->click();
  ASSERT_TRUE(waitFor([&] { return settledOnContent() && state().granularity == Granularity::day; }));
  EXPECT_EQ(todaysPoint(), AnalyticsFormat::money(0));
  EXPECT_TRUE(state().ranking.isEmpty());

  // The sale, through the point of sale's flow and checkout, while another page shows.
  router->go(QStringLiteral("/customers"));
  ASSERT_TRUE(waitFor([&] { return !page()->isVisible(); }));
  startQuotableSale();
  const auto created = awaitTask(checkout()->checkout());
  ASSERT_TRUE(created.has_value());

  // Back on the analytics: the figures were read before the sale, so they
  // are read again at once, without a pull.
  router->go(QStringLiteral("/analytics"));
  ASSERT_TRUE(waitFor([&] { return settledOnContent() && todaysPoint() != AnalyticsFormat::money(0); }));
  EXPECT_EQ(todaysPoint(), AnalyticsFormat::money(created->totalValue));
  EXPECT_DOUBLE_EQ(state().kpis->todaySales, created->totalValue);
  ASSERT_FALSE(state().ranking.isEmpty());
  EXPECT_GT(state().ranking.first().revenue, 0);
  EXPECT_EQ(content()->rankingChart()->tooltipAt(0), AnalyticsFormat::money(state().ranking.first().revenue));
  saveSettledShot(root.get(), QStringLiteral("analytics-after-sale"));

  // Nothing issued since: coming back reads nothing again.
  router->go(QStringLiteral("/customers"));
  ASSERT_TRUE(waitFor([&] { return !page()->isVisible(); }));
  router->go(QStringLiteral("/analytics"));
  ASSERT_TRUE(waitFor([&] { return page()->isVisible(); }));
  EXPECT_FALSE(state().isLoading || state().isRefreshing);
}

}  // namespace
}  // namespace tallora::testing
