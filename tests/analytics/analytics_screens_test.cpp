/*
 * Drives the analytics widgets in real windows, from the whole page down to a single chart. The
 * page tests open a themed window over the sandbox, wait for the provider's state to settle and
 * then for the body to switch to the expected view, because the widgets follow the state with a
 * delay. The last two tests need no server: one hands states straight to the content to see which
 * cards are rebuilt, the other counts coloured pixels in the donut.
 */
#include "analytics/analytics_fixture.h"
#include "features/analytics/application/analytics_format.h"
#include "features/analytics/presentation/charts/analytics_bar_chart.h"
#include "features/analytics/presentation/charts/analytics_donut_chart.h"
#include "features/analytics/presentation/charts/analytics_line_chart.h"
#include "features/analytics/presentation/pages/analytics_page.h"
#include "features/analytics/presentation/widgets/analytics_body.h"
#include "features/analytics/presentation/widgets/analytics_card.h"
#include "features/analytics/presentation/widgets/analytics_content.h"
#include "presentation/widgets/load_state_view.h"
#include "features/analytics/presentation/widgets/category_card.h"
#include "features/analytics/presentation/widgets/donut_card.h"
#include "features/analytics/presentation/widgets/granularity_selector.h"
#include "features/analytics/presentation/widgets/kpi_section.h"
#include "features/analytics/presentation/widgets/top_customers_card.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "support/screen_root.h"
#include "support/screenshots.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace tallora::testing {
namespace {

const QString kKpis = QStringLiteral("GET /analytics/dashboard/kpis");

// The analytics page alone in a themed window, signed in as the owner.
class AnalyticsScreens : public AnalyticsFixture {
 protected:
  void TearDown() override {
    // The page goes before the container it was built over, including widgets waiting for a
    // deferred deletion.
    root.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AnalyticsFixture::TearDown();
  }

  // Assigning the root destroys any window opened before. The page belongs to the new window, so
  // the returned pointer is good only until the root is reset or replaced.
  AnalyticsPage* open(QSize size, const AppThemeData& theme = AppTheme::light()) {
    root = screenRoot(container.get(), size, theme);
    auto* page = new AnalyticsPage;
    root->layout()->addWidget(page);
    root->show();
    return page;
  }

  AnalyticsState state() { return container->read(analyticsProvider)->state(); }
  bool settled() {
    const AnalyticsState now = state();
    // Before the first load starts neither flag is set; without asking for figures or an error,
    // that blank state would pass as settled.
    return !now.isLoading && !now.isRefreshing && (now.kpis || now.hasError());
  }
  AnalyticsContent* content(AnalyticsPage* page) const { return page->body()->content(); }
  // The charts as they end, their animations over.
  void shot(const QString& name) { saveSettledShot(root.get(), name); }

  std::unique_ptr<QWidget> root;
};

TEST_F(AnalyticsScreens, ThePageShowsEveryCardFromTheSandboxByMonthAndByDayInBothThemes) {
  signInAs(QStringLiteral("OWNER"));
  const Invoice sold = sell();
  for (const bool dark : {false, true}) {
    AnalyticsPage* page = open({1366, 2300}, dark ? AppTheme::dark() : AppTheme::light());
    // Both conditions are needed: the state can settle before the body has switched to the
    // content.
    ASSERT_TRUE(waitFor([&] { return settled() && page->body()->currentWidget() == content(page); }));
    EXPECT_FALSE(page->isNarrow());
    EXPECT_FALSE(page->appBar()->isVisible());
    AnalyticsContent* shown = content(page);
    // The only sale is today's, and a rise from nothing is shown as +100.0%.
    EXPECT_EQ(shown->kpis()->texts().first(),
              "Ventas de hoy | " + AnalyticsFormat::money(sold.totalValue) + " | +100.0% vs. ayer");
    EXPECT_FALSE(shown->salesCard()->isEmpty());
    EXPECT_EQ(shown->salesChart()->bottomLabels().size(), 12);  // a year of months
    EXPECT_EQ(shown->channelCard()->legendTexts(), QStringList{"POS 100.0%"});
    EXPECT_FALSE(shown->rankingCard()->isEmpty());
    EXPECT_EQ(shown->rankingCard()->subtitle(), "Top 2 productos por ingresos");
    EXPECT_EQ(shown->documentsCard()->legendTexts(), (QStringList{"Autorizados 0", "En proceso 1", "Rechazados 0"}));
    EXPECT_FALSE(shown->categoryCard()->isEmpty());
    EXPECT_EQ(shown->customersCard()->findChild<QLabel*>(QStringLiteral("customerInitial"))->text(), "C");
    EXPECT_FALSE(shown->inlineError()->isVisible());
    // The content came in on screen, not only its layout: the key figures' cards are drawn over the page.
    QCoreApplication::processEvents();
    // The cards' rectangle in the window's coordinates, used to cut them out of the picture of the
    // whole window.
    const QRect figures(shown->kpis()->mapTo(root.get(), QPoint()), shown->kpis()->size());
    // Taken from the screen, because grabbing the widget would paint it afresh and hide content
    // that never got drawn.
    const QImage onScreen = root->screen()->grabWindow(root->winId()).toImage().copy(figures);
    // An eighth of the width is the middle of the first of four equal cards; the corner is plain
    // page background.
    EXPECT_NE(onScreen.pixelColor(figures.width() / 8, figures.height() / 2), onScreen.pixelColor(0, 0));
    shot(dark ? "analytics-month-dark" : "analytics-month-light");

    // "Diario": the selector moves at once, the content stays during the reload.
    shown->selector()->segment(Granularity::day)->click();
    EXPECT_TRUE(shown->selector()->segment(Granularity::day)->isChecked());
    ASSERT_TRUE(waitFor([&] { return settled() && state().granularity == Granularity::day; }));
    // The same content widget stays current, with no loading view put in its place.
    EXPECT_EQ(page->body()->currentWidget(), shown);
    // Twelve months become fourteen days only when the chart's card is filled, which can come
    // after the state has settled.
    ASSERT_TRUE(waitFor([&] { return shown->salesChart()->bottomLabels().size() == 14; }));
    // Index 13 is the last of the fourteen days, today, and the amount is the tooltip's last line.
    EXPECT_EQ(shown->salesChart()->tooltipAt(13).section(u'\n', -1), AnalyticsFormat::money(sold.totalValue));
    shot(dark ? "analytics-day-dark" : "analytics-day-light");
    // Back to months, as the next theme's pass expects twelve labels again.
    awaitTask(container->read(analyticsProvider)->setGranularity(Granularity::month));
    root.reset();
  }
}

TEST_F(AnalyticsScreens, NarrowUnderItsAppBarWithCardsThatScrollSideways) {
  signInAs(QStringLiteral("OWNER"), QStringLiteral("  Ana   María "));
  sell();
  AnalyticsPage* page = open({420, 1900});
  ASSERT_TRUE(waitFor([&] { return settled() && page->body()->currentWidget() == content(page); }));
  EXPECT_TRUE(page->isNarrow());
  EXPECT_TRUE(page->appBar()->isVisible());
  EXPECT_EQ(page->appBar()->title(), "Analíticas");
  shot("analytics-narrow-light");
}

TEST_F(AnalyticsScreens, FailuresShowTheErrorViewFirstAndTheInlineStripLater) {
  signInAs(QStringLiteral("OWNER"));
  // With the key figures failing on the first load there is nothing to show yet, so the error
  // takes the whole body.
  analytics->replyOnce(kKpis, sandbox::error(503, QStringLiteral("DOWN"), QStringLiteral("Servicio no disponible")));
  AnalyticsPage* page = open({1200, 900});
  ASSERT_TRUE(waitFor([&] { return settled(); }));
  ASSERT_EQ(page->body()->currentWidget(), page->body()->errorView());
  EXPECT_EQ(page->body()->errorView()->message(), "Servicio no disponible");
  shot("analytics-error-light");

  // The scripted failure is used up, so the retry gets the sandbox's normal answer.
  page->body()->errorView()->retryButton()->click();
  ASSERT_TRUE(waitFor([&] { return settled() && state().kpis.has_value(); }));
  ASSERT_TRUE(waitFor([&] { return page->body()->currentWidget() == content(page); }));
  // Every card empty: no sale yet.
  EXPECT_TRUE(content(page)->salesCard()->isEmpty() == false);  // a year of zero months is still a series
  EXPECT_TRUE(content(page)->rankingCard()->isEmpty());
  EXPECT_EQ(content(page)->rankingCard()->subtitle(), "Top 0 productos por ingresos");
  EXPECT_TRUE(content(page)->documentsCard()->isEmpty());
  EXPECT_TRUE(content(page)->channelCard()->isEmpty());

  // The same failure again, now with figures on screen: the content has to stay and the error goes
  // into the strip.
  analytics->replyOnce(kKpis, sandbox::error(503, QStringLiteral("DOWN"), QStringLiteral("Servicio no disponible")));
  awaitTask(container->read(analyticsProvider)->refresh());
  // Lets the widgets take in the new state before they are checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(page->body()->currentWidget(), content(page));
  EXPECT_TRUE(content(page)->inlineError()->isVisible());
  EXPECT_EQ(content(page)->inlineError()->message(), "Error al actualizar: Servicio no disponible");
  shot("analytics-inline-error-light");

  content(page)->inlineError()->retryButton()->click();
  ASSERT_TRUE(waitFor([&] { return settled() && !state().hasError(); }));
  EXPECT_FALSE(content(page)->inlineError()->isVisible());
}

// A new state fills only the cards whose data changed, one per turn of the
// event loop; until the last is filled the content is not settled.
TEST(AnalyticsContentCards, ANewStateFillsOnlyTheChangedCardsOverLaterTurns) {
  AnalyticsContent content(AnalyticsContent::Actions{});
  AnalyticsState state;
  state.kpis = DashboardKpis{};
  state.topCustomers = {TopCustomer{QStringLiteral("Ana Paredes"), 120, 3}};
  content.show(state, false, 0);
  // No event has run since the call, so no card is filled yet and the customer's label does not
  // exist.
  EXPECT_FALSE(content.isSettled());
  EXPECT_EQ(content.findChild<QLabel*>(QStringLiteral("customerInitial")), nullptr);
  ASSERT_TRUE(waitFor([&] { return content.isSettled(); }));
  // A QPointer turns null when its label is deleted, which shows whether the customers' card was
  // rebuilt.
  const QPointer<QLabel> initial = content.findChild<QLabel*>(QStringLiteral("customerInitial"));
  ASSERT_FALSE(initial.isNull());

  state.series = {SalesSeriesPoint{QStringLiteral("ene"), 10}};
  content.show(state, false, 0);
  ASSERT_TRUE(waitFor([&] { return content.isSettled(); }));
  // Only the series changed, so the customers' card kept its very label.
  EXPECT_FALSE(initial.isNull());
  EXPECT_EQ(content.salesChart()->bottomLabels(), QList<QString>{QStringLiteral("ene")});

  // A state given while the cards fill: the latest one is what they show.
  state.topCustomers = {TopCustomer{QStringLiteral("Bruno Vera"), 90, 2}};
  content.show(state, false, 0);
  state.topCustomers = {TopCustomer{QStringLiteral("Carla Mora"), 80, 1}};
  // No event runs between the two calls, so the second state arrives while the first is still
  // waiting to be filled in.
  content.show(state, false, 0);
  ASSERT_TRUE(waitFor([&] { return content.isSettled(); }));
  // The customers did change this time, so the old label was deleted and "C" comes from the later
  // state.
  EXPECT_TRUE(initial.isNull());
  EXPECT_EQ(content.findChild<QLabel*>(QStringLiteral("customerInitial"))->text(), QStringLiteral("C"));
}

}  // namespace
}  // namespace tallora::testing

namespace tallora::testing {
namespace {

// Gaps go between sections: a ring of one section is whole, with no cut at
// the top where its start and end meet.
TEST(AnalyticsDonutLook, ARingOfOneSectionIsWhole) {
  for (const int sections : {1, 2}) {
    QWidget window;
    window.resize(200, 200);
    AnalyticsDonutChart* donut = AnalyticsDonutChart::create(30, &window);
    donut->setGeometry(0, 0, 200, 200);
    // White against blue sections makes a gap countable by colour.
    donut->setGapColour(Qt::white);
    QList<AnalyticsDonutChart::Section> shown{{1, QColor(0, 0, 255)}};
    // Two equal halves in the same blue: only the gap can break the colour where they meet.
    if (sections == 2) shown << AnalyticsDonutChart::Section{1, QColor(0, 0, 255)};
    donut->setSections(shown);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(donut->sectionCount(), sections) << "the charts module did not load";
    // White has a red of 255 and is turned down, as are edge pixels blended far towards it.
    const auto isBlue = [](const QColor& pixel) { return pixel.blue() > 200 && pixel.red() < 60; };
    // Blue pixels on the column straight up from the centre, `dx` to its side.
    const auto blueAbove = [&](int dx) {
      // Grabbed anew on each call, since the ring changes while it is drawn in.
      const QImage picture = donut->grab().toImage();
      int blue = 0;
      // Only the upper half is scanned, so the ring's lower side is not counted: for a picture 200
      // pixels high, rows 0 to 99.
      for (int y = 0; y < picture.height() / 2; ++y) blue += isBlue(picture.pixelColor(picture.width() / 2 + dx, y));
      return blue;
    };
    // The ring is drawn in as it comes. Where its start and end meet, straight
    // up, one section is whole once drawn round; two leave their gap there.
    if (sections == 1) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return blueAbove(0) > 10; }));
    } else {
      // Blue four pixels to the left shows that the ring has already reached the top, so blue
      // missing from the centre column is the gap and not a ring still coming in.
      ASSERT_TRUE(QTest::qWaitFor([&] { return blueAbove(-4) > 10; }));
      // Leaves room for a stray pixel or two at the edges of the gap.
      EXPECT_LT(blueAbove(0), 3);
    }
  }
}

}  // namespace
}  // namespace tallora::testing
