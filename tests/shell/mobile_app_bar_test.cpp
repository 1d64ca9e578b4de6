/*
 * Checks the narrow app bar on its own, without a router: its search mode, its bottom border, when
 * its parts are built and how its title shares the room. The fixture places the bar above a button
 * that can take the focus, and records what the search callbacks report. Time is a manual clock
 * there, so the typing delay passes only when a test advances it. The tests after the fixture make
 * their own page, and the last one only saves pictures.
 */
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/title_bar/title_bar_action.h"
#include "support/manual_clock.h"
#include "support/screenshots.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tallora {
namespace {

// A page with a searching app bar above something else to take the focus.
class MobileAppBarTest : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test's body from running. The window has to be active as
  // well as exposed, since a field in an inactive window does not report having the focus.
  void SetUp() override {
    page = std::make_unique<QWidget>();
    AppTheme::apply(page.get(), AppTheme::light());
    auto* column = new QVBoxLayout(page.get());
    AppMobileAppBarSearch search;
    // Each report is kept, one without a query included, so the tests can count calls and not just
    // see the last text.
    search.onSearch = [this](std::optional<QString> query) { searches.append(query); };
    search.onClear = [this] { ++clears; };
    bar = new AppMobileAppBar({.title = u"Productos"_s, .search = search}, clock);
    column->addWidget(bar);
    elsewhere = new QPushButton(u"Otro"_s);
    column->addWidget(elsewhere);
    page->resize(800, 300);
    page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    QApplication::setActiveWindow(page.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get()));
  }
  void open() {
    bar->searchButton()->click();
    ASSERT_TRUE(bar->isSearchMode());
    // The first opening of a window's bar is checked to focus the field on its
    // own; reopening on the offscreen platform does not always, so it is focused here.
    if (!QTest::qWaitFor([&] { return bar->searchField()->hasFocus(); }, 500)) bar->searchField()->setFocus();
    ASSERT_TRUE(bar->searchField()->hasFocus());
  }

  // Declared before the page so that it outlives it: the bar is given this clock and is destroyed
  // with the page.
  testing::ManualClock clock;
  std::unique_ptr<QWidget> page;
  // Owned by the page, as is the button below; neither is deleted by the fixture.
  AppMobileAppBar* bar = nullptr;
  QPushButton* elsewhere = nullptr;
  QList<std::optional<QString>> searches;
  int clears = 0;
};

// The keys typed at 300 ms start the delay again: nothing is reported at 749 ms, and the single
// report comes at 750, that is 300 + 450. A delay counted from the first keys would have reported
// "ab" at 450. The blank after "abc" is trimmed.
TEST_F(MobileAppBarTest, TypingReportsTheQueryOnce450msAfterTheLastKey) {
  // Clicked directly rather than through open(), whose fallback would hide a field that does not
  // take the focus by itself.
  bar->searchButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return bar->searchField()->hasFocus(); }));
  QTest::keyClicks(bar->searchField(), u"ab"_s);
  clock.advance(300ms);
  QTest::keyClicks(bar->searchField(), u"c "_s);
  clock.advance(449ms);
  EXPECT_TRUE(searches.isEmpty());
  clock.advance(1ms);
  EXPECT_EQ(searches, (QList<std::optional<QString>>{u"abc"_s}));
  EXPECT_TRUE(bar->clearButton()->isVisible());

  // With the text selected, the first blank replaces it, so the field holds blanks alone.
  bar->searchField()->selectAll();
  QTest::keyClicks(bar->searchField(), u"   "_s);
  clock.advance(450ms);
  ASSERT_EQ(searches.size(), 2);
  EXPECT_EQ(searches.last(), std::nullopt);  // only blanks: no query
}

// Return reports and leaves search mode at once. The second that follows is longer than the delay,
// so a report still pending from the typing would show up as a second entry.
TEST_F(MobileAppBarTest, SubmitSearchesAtOnceAndCloseClearsWithoutSearching) {
  open();
  QTest::keyClicks(bar->searchField(), u"arroz"_s);
  QTest::keyClick(bar->searchField(), Qt::Key_Return);
  EXPECT_EQ(searches, (QList<std::optional<QString>>{u"arroz"_s}));
  EXPECT_FALSE(bar->isSearchMode());
  clock.advance(1s);
  EXPECT_EQ(searches.size(), 1);

  open();
  EXPECT_EQ(bar->searchField()->text(), u"arroz"_s);  // the last query is kept
  QTest::keyClicks(bar->searchField(), u"x"_s);
  // Closing with the button empties the field and calls onClear once, unlike submitting or
  // leaving, which keep the text.
  bar->closeSearchButton()->click();
  clock.advance(1s);  // the pending edit never reports
  EXPECT_EQ(searches.size(), 1);
  EXPECT_EQ(clears, 1);
  EXPECT_FALSE(bar->isSearchMode());
  EXPECT_TRUE(bar->searchField()->text().isEmpty());
}

// Escape and losing the focus both end the mode without calling onClear, so the text is there on
// reopening.
TEST_F(MobileAppBarTest, BackOrLeavingTheFieldEndsSearchModeAndKeepsTheText) {
  open();
  QTest::keyClicks(bar->searchField(), u"pan"_s);
  QTest::keyClick(bar->searchField(), Qt::Key_Escape);
  EXPECT_FALSE(bar->isSearchMode());
  EXPECT_EQ(bar->searchField()->text(), u"pan"_s);
  EXPECT_EQ(clears, 0);
  EXPECT_TRUE(bar->searchButton()->isVisible());
  clock.advance(1s);
  EXPECT_TRUE(searches.isEmpty());  // leaving cancels the pending report

  open();
  elsewhere->setFocus(Qt::MouseFocusReason);
  // Waits, because the mode need not end within the call that moves the focus.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isSearchMode(); }));
  EXPECT_EQ(bar->searchField()->text(), u"pan"_s);
  EXPECT_EQ(clears, 0);
}

// The callbacks are set, so the enabled flag alone is what refuses the search, both on the button
// and in a direct call to openSearch().
TEST_F(MobileAppBarTest, ADisabledSearchDoesNotOpenAndTheBorderFollowsTheRoute) {
  AppMobileAppBarSearch search;
  search.enabled = false;
  search.onSearch = [](std::optional<QString>) {};
  search.onClear = [] {};
  bar->setSettings({.title = u"Productos"_s, .search = search});
  EXPECT_FALSE(bar->searchButton()->isEnabled());
  bar->openSearch();
  EXPECT_FALSE(bar->isSearchMode());
  EXPECT_FALSE(bar->backButton()->isVisible());  // nothing to pop

  // A path counts the same without its leading slash or with one at its end: "menu/" is treated as
  // "/menu". An empty path keeps the border.
  for (const auto& [path, border] : {std::pair{u"/menu"_s, false}, {u"menu/"_s, false}, {u"/dashboard"_s, false},
                                     {u"/profile"_s, false}, {u"/invoices"_s, true}, {u""_s, true}}) {
    bar->setLocationPath(path);
    EXPECT_EQ(bar->showsBottomBorder(), border) << path.toStdString();
  }
  // The setting wins over the route: "/invoices" had a border in the loop above and has none now.
  bar->setSettings({.title = u"Facturas"_s, .showBottomBorder = false});
  bar->setLocationPath(u"/invoices"_s);
  EXPECT_FALSE(bar->showsBottomBorder());
}

// Pages make their narrow bar and are mostly shown wide: a bar never shown
// holds none of its parts, and the page's actions wait hidden where they are.
TEST(MobileAppBarContent, IsBuiltWhenFirstShownWithTheLatestSettings) {
  QWidget page;
  AppTheme::apply(&page, AppTheme::light());
  auto* column = new QVBoxLayout(&page);
  auto* action = new QPushButton(u"Filtrar"_s, &page);
  auto* bar = new AppMobileAppBar({.title = u"Uno"_s}, systemClock(), &page);
  // Hidden explicitly, or showing the page would show the bar too and build it.
  bar->hide();
  column->addWidget(bar);
  page.resize(400, 200);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  // Replaces the title and the actions before anything is built; actions() must already answer
  // from the new settings.
  bar->setSettings({.title = u"Productos"_s, .actions = {action}});
  EXPECT_TRUE(bar->findChildren<QWidget*>().isEmpty());
  EXPECT_FALSE(action->isVisible());
  EXPECT_EQ(bar->actions(), QList<QWidget*>{action});

  bar->show();
  auto* title = bar->findChild<QLabel*>(u"AppBarTitle"_s);
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->isVisible());
  // Shortened to its first size until the bar is laid out.
  EXPECT_TRUE(QTest::qWaitFor([&] { return title->text() == u"Productos"_s; })) << title->text().toStdString();
  // Once built, the button has left the page for a container inside the bar, hence the two steps
  // up.
  EXPECT_EQ(action->parentWidget()->parentWidget(), bar);
  EXPECT_TRUE(action->isVisible());
  EXPECT_EQ(bar->actions(), QList<QWidget*>{action});

  // An action made without a parent belongs to the bar, built or not.
  const QPointer<QWidget> loose = new QPushButton(u"Relacionados"_s);
  // This bar is deleted without ever being shown; the QPointer turns null only if the button was
  // destroyed with it.
  delete new AppMobileAppBar({.title = u"Detalle"_s, .actions = {loose.data()}});
  EXPECT_TRUE(loose.isNull());
}

// At a phone's width with three actions and the caption buttons, the title
// keeps its own room: shortened with "…" if it must be, never under a button.
TEST(MobileAppBarContent, ANarrowBarShortensItsTitleBesideThreeActions) {
  QWidget page;
  AppTheme::apply(&page, AppTheme::light());
  auto* column = new QVBoxLayout(&page);
  QList<QWidget*> actions;
  for (const QString& tip : {u"Pantalla del cliente"_s, u"Facturar con IA"_s, u"Documentos"_s}) {
    actions << new TitleBarAction(MaterialIcons::add, tip, &page);
  }
  // Being able to pop asks for the back button as well, which leaves the title still less room.
  auto* bar = new AppMobileAppBar({.title = u"Facturas"_s, .actions = actions, .canPop = [] { return true; }},
                                  systemClock(), &page);
  column->addWidget(bar);
  for (int width : {420, 360}) {
    page.resize(width, 200);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QApplication::processEvents();
    auto* title = bar->findChild<QLabel*>(u"AppBarTitle"_s);
    ASSERT_NE(title, nullptr);
    // Both edges are taken in the bar's coordinates, since the title and the actions may have
    // different parents.
    const int titleRight = title->mapTo(bar, QPoint(title->width(), 0)).x();
    const int firstAction = actions.front()->mapTo(bar, QPoint(0, 0)).x();
    EXPECT_LE(titleRight, firstAction) << width;
    // The text as shortened must fit its label; otherwise it would be cut at the edge even with
    // the label clear of the buttons.
    EXPECT_LE(title->fontMetrics().horizontalAdvance(title->text()), title->width()) << width << " " << title->text().toStdString();
  }
}

}  // namespace
}  // namespace tallora

namespace tallora {
namespace {

// Pictures the open search with a query already in it, on a page without margins so that the bar
// reaches the window's edges. Search is opened after the page is shown, and the focus is not
// waited for.
TEST(MobileAppBarShots, SearchModeInBothThemes) {
  if (testing::shotsFolder().isEmpty()) GTEST_SKIP() << "TALLORA_SHOTS_DIR not set";
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    QWidget page;
    AppTheme::apply(&page, *theme);
    auto* column = new QVBoxLayout(&page);
    column->setContentsMargins(0, 0, 0, 0);
    AppMobileAppBarSearch search{.query = u"arroz"_s, .onSearch = [](std::optional<QString>) {}, .onClear = [] {}};
    auto* bar = new AppMobileAppBar({.title = u"Productos"_s, .search = search});
    bar->setLocationPath(u"/products"_s);
    column->addWidget(bar);
    column->addStretch(1);
    page.resize(800, 700);
    page.show();
    bar->openSearch();
    QCoreApplication::processEvents();
    testing::saveShot(&page, theme->dark ? u"app_bar_search_dark"_s : u"app_bar_search_light"_s);
  }
}

}  // namespace
}  // namespace tallora
