// The dashboard's figures read whole however large they are: the day's sales
// and the key figures step down to their cards rather than lose a digit, and
// no card pushes the page past its window.
#include "dashboard/dashboard_fixture.h"
#include "features/dashboard/presentation/pages/dashboard_page.h"
#include "features/dashboard/presentation/state/dashboard_format.h"
#include "features/dashboard/presentation/widgets/dashboard_body.h"
#include "presentation/widgets/amount_label.h"
#include "support/labels_fit.h"
#include "support/screen_root.h"
#include "support/screenshots.h"

#include <QJsonArray>
#include <QScrollArea>

namespace tallora::testing {
namespace {

constexpr double kTodaySales = 237037036046.60;
constexpr double kAverageTicket = 118518518023.30;

class DashboardLargeAmounts : public DashboardFixture {
 protected:
  // The window is built over the fixture's container, so it goes before the base class tears down.
  // Objects handed to deleteLater wait for an event loop, which no longer runs here, hence the
  // explicit flush.
  void TearDown() override {
    root.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DashboardFixture::TearDown();
  }

  // Opens the page on one canned reply, queued before the page exists so that its first load takes
  // it. Each call needs its own reply, as replyOnce serves one request.
  DashboardPage* open(const AppThemeData& theme) {
    const QJsonObject summary{{"todaySales", kTodaySales},      {"todayInvoices", 2},       {"todayCustomers", 2},
                              {"averageTicket", kAverageTicket}, {"salesChangePercent", 12.5}, {"totalCustomers", 56},
                              {"newCustomersMonth", 3},          {"pendingInvoices", 0}};
    billing()->replyOnce(QStringLiteral("GET /billing/dashboard"),
                         sandbox::ok(QJsonObject{{"summary", summary},
                                                 {"sales", QJsonArray{QJsonObject{{"label", "Dic"}, {"total", kTodaySales}}}},
                                                 {"recentInvoices", QJsonArray()}}));
    root = screenRoot(container.get(), {1366, 860}, theme);
    auto* page = new DashboardPage;
    root->layout()->addWidget(page);
    root->show();
    // EXPECT, not ASSERT: GoogleTest's fatal assertions return without a value, which a function
    // returning a page cannot do.
    EXPECT_TRUE(waitFor([&] { return page->body()->dataView() && page->body()->currentView() == page->body()->dataView(); }));
    return page;
  }

  std::unique_ptr<QWidget> root;
};

TEST_F(DashboardLargeAmounts, TodaysSalesAndTheKeyFiguresShowEveryDigitAtEveryWidth) {
  signInAs(QStringLiteral("OWNER"));
  struct Case {
    int window;
    int sideMenu;  // 0 below the shell's breakpoint
  };
  for (const bool dark : {false, true}) {
    DashboardPage* page = open(dark ? AppTheme::dark() : AppTheme::light());
    // Within a theme the same window is resized from case to case, so the labels must also grow
    // and shrink in place. The page gets the window less the menu: 1366 - 280 = 1086, 1100 - 280 =
    // 820.
    for (const Case c : {Case{1366, 280}, Case{1100, 280}, Case{1366, 0}, Case{420, 0}}) {
      SCOPED_TRACE(::testing::Message() << c.window << " px" << (dark ? " dark" : ""));
      // An empty left margin takes the side menu's room without building the shell.
      root->layout()->setContentsMargins(c.sideMenu, 0, 0, 0);
      root->resize(c.window, 860);
      // Lets the pending layout run; the widths below would otherwise be those of the previous
      // case.
      QCoreApplication::processEvents();
      auto* today = page->findChild<AmountLabel*>(QStringLiteral("TodaySales"));
      ASSERT_TRUE(today);
      EXPECT_EQ(today->text(), DashboardFormat::money(kTodaySales));
      // The label must be at least as wide as the text it draws, or digits would be cut though
      // text() is still whole.
      EXPECT_GE(today->width(), today->shownWidth());
      // The narrow layout, which the 420 px case gets, has no metric cards to look for.
      if (!page->isNarrow()) {
        QStringList figures;
        for (const AmountLabel* value : page->findChildren<AmountLabel*>(QStringLiteral("MetricValue"))) {
          figures << value->text();
          EXPECT_GE(value->width(), value->shownWidth()) << value->text().toStdString();
        }
        EXPECT_TRUE(figures.contains(DashboardFormat::money(kAverageTicket))) << figures.join(u' ').toStdString();
      }
      const QStringList faults = labelsThatDoNotFit(page);
      EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
      QScrollArea* scroll = page->body()->refreshArea();
      // Content wider than the viewport would have to scroll sideways.
      EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
      EXPECT_LE(page->width(), c.window - c.sideMenu);
      saveShot(root.get(), QStringLiteral("dashboard-large-%1-%2").arg(c.window).arg(dark ? "dark" : "light"));
    }
    root.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace tallora::testing
