/*
 * Drives the dashboard, its sales chart and the notifications page as real widgets, and checks
 * what they show, where they place it and when they ask the server again. A test signs in and
 * sells as needed, opens a page in a themed window over the fixture's container, waits for the
 * view it expects and then reads the widgets. Resizes need the event loop to run before geometry
 * is read. The manual clock drives the timed reload, and the sandbox's faults and one-time replies
 * stand for a failing server. The last test only takes pictures.
 */
#include "features/billing/invoice/domain/entities/invoice_number.h"
#include "dashboard/dashboard_fixture.h"
#include "features/auth/presentation/widgets/app_account_switcher.h"
#include "features/dashboard/presentation/pages/dashboard_page.h"
#include "features/dashboard/presentation/widgets/activity_card.h"
#include "features/dashboard/presentation/widgets/bar_chart_geometry.h"
#include "features/dashboard/presentation/widgets/dashboard_body.h"
#include "presentation/widgets/load_state_view.h"
#include "features/dashboard/presentation/widgets/dashboard_metrics.h"
#include "features/dashboard/presentation/widgets/primary_sales_card.h"
#include "features/dashboard/presentation/widgets/quick_actions.h"
#include "features/dashboard/presentation/widgets/sales_chart.h"
#include "features/dashboard/presentation/state/dashboard_format.h"
#include "features/notifications/presentation/pages/notifications_page.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "support/screen_root.h"
#include "support/screenshots.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace tallora::testing {
namespace {

// The dashboard and the notifications page alone in a themed window.
class DashboardScreens : public DashboardFixture {
 protected:
  // The window depends on the fixture's container and so goes first; the flush then carries out
  // deletions still waiting for an event loop.
  void TearDown() override {
    root.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DashboardFixture::TearDown();
  }

  // The layout hands the page to the window, so the returned pointer lives only as long as root.
  // Opening again within a test replaces the earlier window. It does not wait for data, which lets
  // tests catch the loading, error and empty views.
  template <class Page>
  Page* open(QSize size, const AppThemeData& theme = AppTheme::light()) {
    root = screenRoot(container.get(), size, theme);
    auto* page = new Page;
    root->layout()->addWidget(page);
    root->show();
    return page;
  }

  // Returns once the data view is the one showing, then lets the layout settle so that sizes can
  // be read.
  DashboardPage* openDashboard(QSize size, const AppThemeData& theme = AppTheme::light()) {
    auto* page = open<DashboardPage>(size, theme);
    EXPECT_TRUE(waitFor([&] { return page->body()->dataView() && page->body()->currentView() == page->body()->dataView(); }));
    QCoreApplication::processEvents();
    return page;
  }

  // Owns the window and, through it, the page under test.
  std::unique_ptr<QWidget> root;
};

// Opens one pixel below the bound and then widens the same window to 700, so the switch itself is
// tested and not just two separate pages.
TEST_F(DashboardScreens, NarrowBelowSevenHundredWithItsOwnHeaderWideFromThere) {
  signInAs(QStringLiteral("OWNER"));
  const Invoice sold = sell();
  DashboardPage* page = openDashboard({699, 900});
  EXPECT_TRUE(page->isNarrow());
  EXPECT_TRUE(page->appBar()->isVisible());
  EXPECT_EQ(page->appBar()->title(), QStringLiteral("Hola, Ana 👋"));
  EXPECT_EQ(page->body()->dataView()->objectName(), "DashboardNarrowContent");
  EXPECT_FALSE(root->findChild<DashboardMetrics*>());
  const QStringList band = root->findChild<PrimarySalesCard*>()->texts();
  // With a single sale the average ticket equals the day's total, hence the same amount twice.
  EXPECT_EQ(band, QStringList({DashboardFormat::money(sold.totalValue), "1 comprobante",
                               "Ticket " + DashboardFormat::money(sold.totalValue)}));
  QList<QAbstractButton*> shortcuts = root->findChild<QuickActions*>()->buttons();
  ASSERT_EQ(shortcuts.size(), 4);
  EXPECT_EQ(shortcuts[3]->text(), "Empresa");
  // Narrow rows lead with the date.
  const ActivityRow* first = root->findChild<ActivityCard*>()->rows().first();
  EXPECT_TRUE(first->secondaryLine().endsWith(" · " + finalConsumer().name));

  root->resize(700, 900);
  QCoreApplication::processEvents();
  EXPECT_FALSE(page->isNarrow());
  EXPECT_FALSE(page->appBar()->isVisible());
  EXPECT_EQ(page->body()->dataView()->objectName(), "DashboardWideContent");
  ASSERT_TRUE(root->findChild<DashboardMetrics*>());
  const QStringList growth = root->findChild<PrimarySalesCard*>()->texts();
  EXPECT_EQ(growth, QStringList({DashboardFormat::money(sold.totalValue), "+100.0%"}));
  // The wide row's second line is the customer alone, as the date has its own place on the right.
  EXPECT_EQ(root->findChild<ActivityCard*>()->rows().first()->secondaryLine(), finalConsumer().name);
  EXPECT_EQ(dashboardRequests(), 1);  // the layout switch keeps the result
}

// The table checks the list as a plain function of width and role; the part after it checks that a
// page already open follows a change of user.
TEST_F(DashboardScreens, ShortcutsFollowTheRole) {
  struct Case {
    QString role;
    bool narrow;
    QStringList titles;
  };
  const QList<Case> cases{
      {"OWNER", false, {"Facturar", "Productos", "Clientes", "Facturas", "Analíticas", "Mi empresa"}},
      {"ACCOUNTANT", false, {"Facturar", "Productos", "Clientes", "Facturas", "Analíticas", "Mi empresa"}},
      {"CASHIER", false, {"Facturar", "Productos", "Clientes", "Facturas", "Mi empresa"}},
      {"OWNER", true, {"Facturar", "Productos", "Clientes", "Empresa"}},
  };
  for (const Case& c : cases) {
    QStringList titles;
    for (const auto& shortcut : QuickActions::shortcuts(c.narrow, c.role)) titles << shortcut.title;
    EXPECT_EQ(titles, c.titles) << c.role.toStdString();
  }
  signInAs(QStringLiteral("CASHIER"));
  openDashboard({1280, 860});
  // The cashier has no "Analíticas", which makes five shortcuts against the owner's six.
  EXPECT_EQ(root->findChild<QuickActions*>()->buttons().size(), 5);
  signInAs(QStringLiteral("OWNER"));  // the list follows the signed-in user
  QCoreApplication::processEvents();
  EXPECT_EQ(root->findChild<QuickActions*>()->buttons().size(), 6);
  // The account changed twice; the page still has the one switcher it made.
  EXPECT_EQ(root->findChildren<AppAccountSwitcher*>().size(), 1);
}

// Whatever room the window and the side menu leave the page, every card shows
// whole: the figures' cards within the scroll area's viewport, the sales card
// and the shortcuts within the page, and no part of a card outside it. One
// window is resized through the table, so the columns part and join again.
TEST_F(DashboardScreens, EveryCardFitsTheWidthThePageIsGiven) {
  // Near the bound the arrangement depends on the fonts' widths; only the fit is checked there.
  enum class Columns { sideBySide, stacked, either };
  struct Case {
    int window;
    int sideMenu;  // 0 below the shell's breakpoint, where the menu gives way to the tabs
    Columns columns;
  };
  using enum Columns;
  // The page gets the window less the menu. Columns stand side by side at 1086, 1050 and 1000 px
  // and are stacked at 850 and below, so the switch lies between 850 and 1000, and 899 is left
  // open. The last row repeats the first to show that the columns join again after being stacked.
  const QList<Case> cases{
      {1366, 280, sideBySide}, {1100, 280, stacked}, {1100, 50, sideBySide}, {1280, 280, sideBySide},
      {1024, 280, stacked},    {900, 280, stacked},  {899, 0, either},       {700, 0, stacked},
      {900, 50, stacked},      {1366, 280, sideBySide},
  };
  signInAs(QStringLiteral("OWNER"));
  sell();
  DashboardPage* page = openDashboard({1366, 800});
  // Left and right edges of a part in the frame's coordinates, whatever widgets lie between them.
  // The frame must be an ancestor of the part, as mapTo requires.
  const auto span = [](const QWidget* part, const QWidget* frame) {
    const int left = part->mapTo(frame, QPoint()).x();
    return std::pair(left, left + part->width());
  };
  const auto within = [&](const QWidget* part, const QWidget* frame) {
    const auto [left, right] = span(part, frame);
    return left >= 0 && right <= frame->width();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.window << " px window, " << c.sideMenu << " px side menu");
    // The margin takes the side menu's room, so the page is laid out as beside the real menu.
    root->layout()->setContentsMargins(c.sideMenu, 0, 0, 0);
    root->resize(c.window, 800);
    QCoreApplication::processEvents();
    // Narrowness follows the window, not the page: at 900 with a 280 px menu the page has just 620
    // px and still keeps the wide layout.
    ASSERT_FALSE(page->isNarrow());
    QScrollArea* scroll = page->body()->refreshArea();
    // Looked up anew for each case, because a change of arrangement may move or rebuild the cards.
    const QList<QWidget*> leading{page->findChild<QWidget*>("PrimarySalesCard"),
                                  page->findChild<QWidget*>("QuickActions")};
    QList<QWidget*> figures = scroll->widget()->findChildren<QWidget*>("DashboardMetric");
    for (const char* name : {"SalesChart", "ActivityCard"}) figures << scroll->widget()->findChild<QWidget*>(name);
    // findChild gives null for a missing card, so this must stop the test before any card is used.
    ASSERT_FALSE(figures.contains(nullptr) || leading.contains(nullptr));
    // Three metric cards, the chart and the activity.
    ASSERT_EQ(figures.size(), 5);
    // Side by side, the sales card has a column of its own outside the scrolled content; stacked,
    // it scrolls with the rest.
    const bool apart = !scroll->widget()->isAncestorOf(leading[0]);
    if (c.columns != either) {
      EXPECT_EQ(apart, c.columns == sideBySide);
    }
    for (const QWidget* card : figures + leading) {
      // A scrolled card is measured against the viewport, since its content could be wider than
      // what is seen and still contain the card. A card outside the scroll area is measured
      // against the page.
      const QWidget* frame = scroll->widget()->isAncestorOf(card) ? scroll->viewport() : page;
      const auto [left, right] = span(card, frame);
      EXPECT_TRUE(within(card, frame)) << card->objectName().toStdString() << " spans " << left << ".." << right
                                       << " of " << frame->width();
      for (const QWidget* part : card->findChildren<QWidget*>()) {
        // Hidden parts are passed over, as layouts do not place them and their old geometry means
        // nothing.
        if (part->isVisible()) {
          EXPECT_TRUE(within(part, card)) << card->objectName().toStdString();
        }
      }
    }
    if (apart) {
      // The leading column must end before the scroll area begins, or the two would overlap.
      EXPECT_LE(span(leading[0], page).second, scroll->mapTo(page, QPoint()).x());
    }
  }
  // At 1366 the columns keep their 38 to 62 split.
  const int leadingWidth = page->findChild<QWidget*>("PrimarySalesCard")->width();
  // The loop ended on the 1366 px case, so this reads that layout. The share is taken of the two
  // columns' widths alone, without the gap between them, and may be off by half a point.
  EXPECT_NEAR(double(leadingWidth) / (leadingWidth + page->body()->refreshArea()->width()), 0.38, 0.005);
}

TEST_F(DashboardScreens, TheChartShowsTheLastSixPeriodsAndItsPeakTooltipOnHover) {
  // Two more points than the chart shows, so "a" and "b" must drop out. What remains is 30, 40,
  // 90, 90, 10, 0, with a tie for the peak and a zero at the end.
  const QList<DashboardSalesPoint> eight{{"a", 1}, {"b", 2}, {"c", 30}, {"d", 40}, {"e", 90},
                                         {"f", 90}, {"g", 10}, {"h", 0}};
  root = screenRoot(container.get(), {900, 400});
  auto* chart = new SalesChart(eight);
  root->layout()->addWidget(chart);
  root->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(chart->labels(), QStringList({"C", "D", "E", "F", "G", "H"}));
  SalesChartArea* area = chart->area();
  ASSERT_TRUE(area);
  // Computed from the area's own values and size, so the bar centres are the points where the
  // widget draws them. It has to come after processEvents, when the size is final.
  const BarChartGeometry geometry = BarChartGeometry::of(area->values(), area->size());
  EXPECT_EQ(geometry.peak, 2);  // the first of the two 90s
  QTest::mouseMove(area, geometry.bars[2].center().toPoint());
  EXPECT_EQ(area->hoveredIndex(), 2);
  saveShot(root.get(), "dashboard-chart-tooltip-light");
  // The last period's total is 0, yet it answers to the pointer like the others.
  QTest::mouseMove(area, geometry.bars[5].center().toPoint());
  EXPECT_EQ(area->hoveredIndex(), 5);
  // The peak's bar, mark and tooltip read on the dark card too.
  AppTheme::apply(root.get(), AppTheme::dark());
  // The pointer was left on the last bar, so it has to return to the peak for its tooltip to be in
  // the picture.
  QTest::mouseMove(area, geometry.bars[2].center().toPoint());
  saveShot(root.get(), "dashboard-chart-tooltip-dark");

  // With nothing but zeros there is no scale to draw against: the chart makes no area and shows
  // its empty notice instead.
  SalesChart empty({{"a", 0}, {"b", 0}});
  EXPECT_FALSE(empty.area());
  EXPECT_TRUE(empty.findChild<QWidget*>("SalesChartEmpty"));
}

// The fault stays on until cleared, so the first load is sure to fail, and the retry succeeds only
// because clearFaults comes before the click.
TEST_F(DashboardScreens, AFailedLoadOffersARetryThatKeepsTheErrorUntilItEnds) {
  sandbox->setFault(QStringLiteral("/billing/dashboard"), sandbox::Fault::serverError);
  auto* page = open<DashboardPage>({1280, 800});
  ASSERT_TRUE(waitFor([&] { return page->body()->currentView() == page->body()->errorView(); }));
  EXPECT_FALSE(page->body()->errorView()->message().isEmpty());
  // Every wrapped line of the message shows.
  auto* message = page->body()->errorView()->findChild<QLabel*>(QStringLiteral("LoadStateMessage"));
  ASSERT_NE(message, nullptr);
  // A wrapped label given too little height cuts its last lines without any sign. The next check
  // makes sure the message does take more than one line, without which this one would prove
  // little.
  EXPECT_GE(message->height(), message->heightForWidth(message->width()));
  EXPECT_GT(message->height(), message->fontMetrics().lineSpacing());
  saveShot(root.get(), "dashboard-error-light");
  sandbox->clearFaults();
  QTest::mouseClick(page->body()->errorView()->retryButton(), Qt::LeftButton);
  // Read straight after the click, before the event loop can deliver a reply.
  EXPECT_EQ(page->body()->currentView(), page->body()->errorView());  // until the new result
  ASSERT_TRUE(waitFor([&] { return page->body()->currentView() == page->body()->dataView(); }));
  // The failed load and the retry, with no background attempt in between, as the manual clock has
  // not moved.
  EXPECT_EQ(dashboardRequests(), 2);
}

// The reload timer belongs to the provider, and the provider lives only while something watches
// it. Hiding the page ends the watch, so the wait is for the provider to go, and its timer with
// it.
TEST_F(DashboardScreens, LeavingThePageStopsTheReload) {
  auto* page = openDashboard({1280, 800});
  EXPECT_TRUE(reloadPending());
  clock.advance(std::chrono::seconds(45));
  ASSERT_TRUE(waitFor([&] { return dashboardRequests() == 2 && !dashboardState().isLoading(); }));
  page->hide();
  ASSERT_TRUE(waitFor([&] { return !container->exists(dashboardProvider); }));
  EXPECT_FALSE(reloadPending());
  page->show();  // back: a fresh load with the loading view
  // The old figures went with the provider, so the page starts from loading instead of showing
  // them again.
  EXPECT_EQ(page->body()->currentView(), page->body()->loadingView());
  ASSERT_TRUE(waitFor([&] { return page->body()->currentView() == page->body()->dataView(); }));
  // The first load, the timed reload and the load on return.
  EXPECT_EQ(dashboardRequests(), 3);
}

TEST_F(DashboardScreens, NotificationsGroupTheActivityByDayAndSayWhenThereIsNone) {
  // Without sales, movements are the only activity there could be, and this one reply takes them
  // away. It serves a single request, so later loads get the sandbox's own movements.
  inventory()->replyOnce(QStringLiteral("GET /inventory-movements/recent"),
                         sandbox::error(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No encontrado")));
  auto* page = open<NotificationsPage>({1280, 800});
  ASSERT_TRUE(waitFor([&] { return page->currentView() == page->messageView(); }));
  EXPECT_EQ(page->messageTitle(), "Todo está al día");
  EXPECT_EQ(page->messageText(), "Las actividades importantes aparecerán aquí.");
  EXPECT_FALSE(page->retryButton()->isVisible());
  // The feed view is not built until there is something to list.
  EXPECT_FALSE(page->feedView());

  const Invoice sold = sell();
  // The sandbox dates the sale by the wall clock: "today" is the wall clock's day.
  clock.jump(std::chrono::milliseconds(clock.now().msecsTo(QDateTime::currentDateTime())));
  // Waiting for the refresh to finish lets the views be read at once below.
  awaitTask(dashboard()->refresh());
  ASSERT_EQ(page->currentView(), page->feedView());
  ASSERT_FALSE(page->dayHeadings().isEmpty());
  EXPECT_EQ(page->dayHeadings().first(), "HOY");
  const NotificationTile* first = page->tiles().first();
  // Establishment, point and sequential, as on the invoice.
  EXPECT_EQ(first->text(), "Factura " + InvoiceNumber::display(sold.sequential, sold.accessKey));
  EXPECT_TRUE(first->text().startsWith("Factura " + InvoiceNumber::series(sold.accessKey) + u'-'));
  EXPECT_EQ(first->event().route, "/invoices/" + sold.id);
  EXPECT_TRUE(first->isEnabled());
  // The sale is the newest entry and comes first; the last tile is a stock movement, which has no
  // page to open.
  const NotificationTile* movement = page->tiles().last();
  EXPECT_FALSE(movement->event().route);
  EXPECT_FALSE(movement->isEnabled());  // a row without a route takes no taps
}

// Checks almost nothing itself: it renders pages for a person to look at, and is skipped unless a
// folder for the pictures is set.
TEST_F(DashboardScreens, LooksInBothThemesAndWidths) {
  if (shotsFolder().isEmpty()) GTEST_SKIP() << "TALLORA_SHOTS_DIR names no folder";
  sell();
  sell();
  for (const QString& role : {QStringLiteral("OWNER"), QStringLiteral("CASHIER")}) {
    signInAs(role, role == QStringLiteral("OWNER") ? QStringLiteral("Ana María López") : QStringLiteral("Carla Caja"));
    for (const bool dark : {false, true}) {
      for (const QSize size : {QSize(1366, 860), QSize(420, 900)}) {
        openDashboard(size, dark ? AppTheme::dark() : AppTheme::light());
        saveShot(root.get(), QStringLiteral("dashboard-%1-%2-%3")
                                 .arg(role.toLower(), dark ? "dark" : "light", size.width() < 700 ? "narrow" : "wide"));
        // Each window goes before the next opens, so that no earlier page is still watching the
        // dashboard.
        root.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
    }
  }
  // These pictures are taken as the cashier, the role the loop above signed in last.
  for (const bool dark : {false, true}) {
    for (const QSize size : {QSize(1280, 800), QSize(420, 860)}) {
      auto* page = open<NotificationsPage>(size, dark ? AppTheme::dark() : AppTheme::light());
      // feedView() is null until the feed exists, so it is tested too: two null views would
      // compare equal and end the wait early.
      ASSERT_TRUE(waitFor([&] { return page->currentView() == page->feedView() && page->feedView(); }));
      QCoreApplication::processEvents();
      saveShot(root.get(), QStringLiteral("notifications-%1-%2").arg(dark ? "dark" : "light", size.width() < 700 ? "narrow" : "wide"));
      root.reset();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

}  // namespace
}  // namespace tallora::testing
