// The four key figures read whole however large the amounts are: at a
// desktop's widths they share the page without running past it, on a phone
// each card is as wide as its figure needs in the strip that scrolls.
#include "analytics/analytics_fixture.h"
#include "features/analytics/application/analytics_format.h"
#include "features/analytics/presentation/pages/analytics_page.h"
#include "features/analytics/presentation/widgets/analytics_body.h"
#include "features/analytics/presentation/widgets/analytics_content.h"
#include "features/analytics/presentation/widgets/kpi_section.h"
#include "presentation/widgets/amount_label.h"
#include "support/labels_fit.h"
#include "support/screen_root.h"
#include "support/screenshots.h"

#include <QScrollArea>

namespace tallora::testing {
namespace {

// Twelve digits before the decimal point. A double of this size still steps by about 0.00003, so
// the cents survive formatting.
constexpr double kTodaySales = 237037036046.60;
// Half of the day's sales, in keeping with the two invoices in the scripted reply.
constexpr double kAverageTicket = 118518518023.30;

class AnalyticsLargeAmounts : public AnalyticsFixture {
 protected:
  // The window goes first and the deferred deletions are run by hand, so no widget built over the
  // container is left when the base fixture is torn down.
  void TearDown() override {
    root.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AnalyticsFixture::TearDown();
  }

  // Owns the page as well, since adding it to the layout makes it a child of this window.
  std::unique_ptr<QWidget> root;
};

TEST_F(AnalyticsLargeAmounts, TheKeyFiguresShowEveryDigitAtEveryWidth) {
  signInAs(QStringLiteral("OWNER"));
  struct Case {
    int window;
    int sideMenu;  // 0 below the shell's breakpoint
  };
  for (const bool dark : {false, true}) {
    // Scripted before the page exists, so that its first read of the key figures gets the large
    // amounts. The reply serves one request, hence one per theme.
    analytics->replyOnce(QStringLiteral("GET /analytics/dashboard/kpis"),
                         sandbox::ok(QJsonObject{{"todaySales", kTodaySales},
                                                 {"todayInvoices", 2},
                                                 {"todayCustomers", 2},
                                                 {"averageTicket", kAverageTicket},
                                                 {"salesChangePercent", 12.5},
                                                 {"totalCustomers", 56},
                                                 {"newCustomersMonth", 3},
                                                 {"pendingInvoices", 0}}));
    root = screenRoot(container.get(), {1366, 1400}, dark ? AppTheme::dark() : AppTheme::light());
    auto* page = new AnalyticsPage;
    root->layout()->addWidget(page);
    root->show();
    ASSERT_TRUE(waitFor([&] { return page->body()->currentWidget() == page->body()->content(); }));
    KpiSection* kpis = page->body()->content()->kpis();
    // The content can be current before its cards are filled, so the text is waited for on its
    // own.
    ASSERT_TRUE(waitFor([&] { return kpis->texts().first().contains(AnalyticsFormat::money(kTodaySales)); }));
    // Less the menu, the page gets 1086, 820, 1100 and 420 px.
    for (const Case c : {Case{1366, 280}, Case{1100, 280}, Case{1100, 0}, Case{420, 0}}) {
      SCOPED_TRACE(::testing::Message() << c.window << " px, menu " << c.sideMenu << (dark ? " dark" : ""));
      // A left margin takes the menu's place, as no shell is built here.
      root->layout()->setContentsMargins(c.sideMenu, 0, 0, 0);
      root->resize(c.window, 1400);
      QCoreApplication::processEvents();
      // The cards are filled one by one after a change of layout.
      ASSERT_TRUE(waitFor([&] { return page->body()->content()->isSettled(); }));
      // Filling the cards can post new layout requests; they are delivered now so that the widths
      // measured below are final.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
      const QStringList texts = kpis->texts();
      // A card's text reads "title | amount | ...", so field 1 is the amount. Comparing it whole
      // rules out a shortened figure.
      EXPECT_EQ(texts.first().section(" | ", 1, 1), AnalyticsFormat::money(kTodaySales));
      EXPECT_EQ(texts.last().section(" | ", 1, 1), AnalyticsFormat::money(kAverageTicket));
      // The text can be complete and still be cut off when drawn, so each label's width is checked
      // against what it shows.
      for (const AmountLabel* value : kpis->findChildren<AmountLabel*>()) {
        EXPECT_GE(value->width(), value->shownWidth()) << value->text().toStdString();
      }
      auto* strip = kpis->findChild<QScrollArea*>(QStringLiteral("KpiStrip"));
      ASSERT_TRUE(strip);
      // Only the narrow layout may scroll the strip; elsewhere it has to fit its viewport.
      if (!page->isNarrow()) {
        EXPECT_LE(strip->widget()->width(), strip->viewport()->width());
      }
      const QStringList faults = labelsThatDoNotFit(page, {QStringLiteral("KpiStrip")});
      EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
      saveShot(root.get(), QStringLiteral("analytics-large-%1-%2-%3").arg(c.window).arg(c.sideMenu).arg(dark ? "dark" : "light"));
    }
    // Nothing of the light page may remain when the dark one is built.
    root.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace tallora::testing
