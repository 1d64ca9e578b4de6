#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "features/dashboard/presentation/pages/dashboard_page.h"
#include "features/dashboard/presentation/state/dashboard_format.h"
#include "features/dashboard/presentation/widgets/activity_card.h"
#include "features/dashboard/presentation/widgets/dashboard_body.h"
#include "features/dashboard/presentation/widgets/primary_sales_card.h"
#include "pos/pos_app_fixture.h"

#include <QPushButton>

namespace tallora::testing {
namespace {

using namespace std::chrono_literals;

// The app's window over the sandbox, signed in as the owner, from the
// dashboard to a sale at the point of sale and back.
class DashboardEndToEnd : public PosAppFixture {
 protected:
  void openApp() { PosAppFixture::openApp(QStringLiteral("OWNER"), QStringLiteral("/dashboard"), QSize(1366, 860)); }

  DashboardPage* dashboardPage() const { return root->findChild<DashboardPage*>(); }

  bool dashboardShowsData() const {
    DashboardPage* page = dashboardPage();
    return page && page->isVisible() && page->body()->dataView() &&
           page->body()->currentView() == page->body()->dataView();
  }

  QString todaySales() const { return dashboardPage()->findChild<PrimarySalesCard*>()->texts().first(); }
};

TEST_F(DashboardEndToEnd, ASaleAtThePointOfSaleMovesTheDashboard) {
  openApp();
  ASSERT_TRUE(waitFor([&] { return dashboardShowsData(); }));
  EXPECT_EQ(todaySales(), DashboardFormat::money(0));
  EXPECT_TRUE(dashboardPage()->findChild<ActivityCard*>()->rows().size() <= ActivityCard::kMovementRows);

  // The sale, through the point of sale's flow and checkout, while the
  // dashboard is left for another page (nothing watches its result meanwhile).
  router->go(QStringLiteral("/customers"));
  ASSERT_TRUE(waitFor([&] { return !dashboardPage()->isVisible(); }));
  startQuotableSale();
  const auto created = awaitTask(checkout()->checkout());
  ASSERT_TRUE(created.has_value());
  const Invoice invoice = *created;

  // Back on the dashboard: a fresh load with the sale in it.
  router->go(QStringLiteral("/dashboard"));
  ASSERT_TRUE(waitFor([&] { return dashboardShowsData() && todaySales() != DashboardFormat::money(0); }));
  EXPECT_EQ(todaySales(), DashboardFormat::money(invoice.totalValue));
  const QList<ActivityRow*> rows = dashboardPage()->findChild<ActivityCard*>()->rows();
  ASSERT_FALSE(rows.isEmpty());
  // Establishment, point and sequential, as on the invoice.
  EXPECT_EQ(rows.first()->text(), "Factura " + InvoiceNumber::display(invoice.sequential, invoice.accessKey));
  EXPECT_TRUE(rows.first()->text().startsWith("Factura " + InvoiceNumber::series(invoice.accessKey) + u'-'));
  EXPECT_EQ(rows.first()->content().amount, DashboardFormat::money(invoice.totalValue));
  saveShot(root.get(), QStringLiteral("dashboard-after-sale"));

  QTest::mouseClick(rows.first(), Qt::LeftButton);
  EXPECT_EQ(router->currentLocation(), "/invoices/" + invoice.id);
}

}  // namespace
}  // namespace tallora::testing
