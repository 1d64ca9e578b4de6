/*
 * Exercises the signed-in shell at narrow widths: which bottom tabs a role gets, which routes
 * carry the bar, and what resizing, switching tabs and going back do to the open pages. The
 * fixture puts a router in a plain widget bound to a provider container. A test signs in first,
 * then opens the window, because the router is built from the context that signing in fills. From
 * there it drives the router, clicks or resizes, and looks the widgets up again under the same
 * root.
 */
#include "app/router/app_router.h"
#include "app/router/app_routes.h"
#include "core/auth/session_providers.h"
#include "core/permissions/role_visibility.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "platform/dotenv/dot_env.h"
#include "presentation/navigation/app_bottom_navigation_config.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/navigation/sidebar/app_sidebar.h"
#include "presentation/shell/adaptive_app_shell.h"
#include "presentation/shell/app_bottom_navigation.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/shell/desktop_app_layout.h"
#include "presentation/theme/app_theme.h"
#include "presentation/title_bar/app_title_bar.h"
#include "presentation/title_bar/title_bar_action.h"
#include "shell_test_support.h"
#include "support/app_container.h"
#include "support/screenshots.h"
#include "support/stored_tokens_session.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tallora {
namespace {

using testing::kUuid;

// Folds a tab into one string, such as "Analíticas:1", so that a single list comparison checks
// label, order and branch together.
QStringList labels(const QList<AppBottomTab>& tabs) {
  QStringList list;
  for (const AppBottomTab& tab : tabs) list << tab.item.label + u':' + QString::number(tab.branchIndex);
  return list;
}

TEST(AppBottomNavigationConfig, TabsByRoleAndRoutesThatCarryTheBar) {
  // The number is the branch, not the position in the bar: without "Analíticas", "Notificaciones"
  // moves up to second place but still opens branch 2.
  const QStringList four{u"Inicio:0"_s, u"Analíticas:1"_s, u"Notificaciones:2"_s, u"Menú:3"_s};
  const QStringList three{u"Inicio:0"_s, u"Notificaciones:2"_s, u"Menú:3"_s};
  // Roles go in as raw strings, with or without the "ROLE_" prefix. A null role gets the three
  // tabs, so a session without one is not shown the analytics.
  const std::pair<QString, QStringList> cases[] = {
      {u"OWNER"_s, four}, {u"ROLE_CONTADOR"_s, four}, {u"ACCOUNTANT"_s, four}, {u"ADMIN"_s, three},
      {u"CASHIER"_s, three}, {u"EMPLOYEE"_s, three}, {QString(), three},
  };
  for (const auto& [role, expected] : cases) {
    EXPECT_EQ(labels(AppBottomNavigationConfig::tabsForRole(role)), expected) << role.toStdString();
  }
  for (const QString& path : {u"/dashboard"_s, u"/analytics"_s, u"/notifications"_s, u"/menu"_s}) {
    EXPECT_TRUE(AppBottomNavigationConfig::isBottomNavigationRoute(path)) << path.toStdString();
  }
  // The match is on the whole path: a trailing slash, a page below a section and an empty path all
  // go without the bar.
  for (const QString& path : {u"/menu/"_s, u"/invoices"_s, u"/profile"_s, u"/dashboard/x"_s, u""_s}) {
    EXPECT_FALSE(AppBottomNavigationConfig::isBottomNavigationRoute(path)) << path.toStdString();
  }
}

// Owns the window under test. The lookups start from root and follow what they find without a null
// check, so openWindow has to come before layout(), and the bar has to exist before tab() or
// row().
class NarrowLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Loaded before the container is made, so that whatever the container builds finds the
    // setting. It is static state, which is why TearDown clears it.
    DotEnv::loadFromString(u"API_BASE_URL=http://127.0.0.1:9\n"_s);
    container = testing::appContainer();
  }
  void TearDown() override {
    // The reverse of the order they are made in: the router's view sits in the window, and the
    // window is bound to the container by a bare pointer, so each goes before what it leans on.
    router.reset();
    root.reset();
    container.reset();
    // Objects released with deleteLater wait for this event. No event loop runs between tests, so
    // without this they would linger into the next one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DotEnv::clear();
  }
  // Fills two places that have to agree: the context for the router's redirects, with the role
  // normalized, and the session in the container, with the role as given. Calling it again under
  // an open window changes the signed-in role there.
  void signIn(const QString& role) {
    Session session;
    session.fullName = u"Ana María López"_s;
    session.role = role;
    context = testing::signedIn(RoleVisibility::normalize(role));
    tallora::testing::activateWithStoredTokens(*container, session);
  }
  // Can be called again in one test: the old router goes before the window holding its view is
  // replaced. The container stays, and with it the session.
  void openWindow(QSize size, const AppThemeData& theme = AppTheme::light()) {
    router.reset();
    root = std::make_unique<QWidget>();
    // Bound and themed before the router's view comes in, so that widgets made there can find the
    // container and the theme through their window.
    ProviderScope::bind(root.get(), container.get());
    AppTheme::apply(root.get(), theme);
    router = testing::routerInWindow(root.get(), context);
    root->resize(size);
    root->show();
    // Asked for only once the window has its size, so that a test opened at 1280 px sees its first
    // page wide.
    router->go("/dashboard");
    QCoreApplication::processEvents();
  }
  // Keeps the height and lets the events run, so that the shell has answered the new width before
  // the next check.
  void resize(int width) {
    root->resize(width, root->height());
    QCoreApplication::processEvents();
  }
  // Looked up at each call instead of being kept, which lets a test compare the layouts found
  // before and after a resize.
  DesktopAppLayout* layout() const { return root->findChild<AdaptiveAppShell*>()->layout(); }
  AppBottomNavigation* bar() const { return layout()->bottomNavigation(); }
  // Null when the role has no tab of that label; click() would then dereference it.
  AppBottomNavigationTab* tab(const QString& label) const {
    for (AppBottomNavigationTab* tab : bar()->tabs()) {
      if (tab->tab().item.label == label) return tab;
    }
    return nullptr;
  }
  void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }
  // Reads the cells from the bar's layout from left to right, since the list of tabs alone would
  // not tell where the assistant's place falls between them.
  QStringList row() const {
    QStringList cells;
    auto* box = static_cast<QHBoxLayout*>(bar()->layout());
    for (int i = 0; i < box->count(); ++i) {
      // Null for a spacer, which the cast below turns into null again, so stretches leave no entry
      // in the list.
      QWidget* cell = box->itemAt(i)->widget();
      if (cell == bar()->assistantSlot()) {
        cells << u"Asistente"_s;
      } else if (auto* tab = qobject_cast<AppBottomNavigationTab*>(cell)) {
        cells << tab->tab().item.label;
      }
    }
    return cells;
  }

  // Members are destroyed from the last to the first, so even without TearDown the router would go
  // before the window and the window before the container.
  RedirectContext context = testing::signedIn();
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<QWidget> root;
  std::unique_ptr<AppRouter> router;
};

// The place comes after half of the tabs, rounded down: after two of the owner's four (4 / 2 = 2)
// and after one of the cashier's three (3 / 2 = 1).
TEST_F(NarrowLayoutTest, TheRolesTabsWithTheAssistantsPlaceInTheMiddle) {
  signIn(u"OWNER"_s);
  openWindow({800, 700});
  EXPECT_EQ(row(), (QStringList{u"Inicio"_s, u"Analíticas"_s, u"Asistente"_s, u"Notificaciones"_s, u"Menú"_s}));
  EXPECT_TRUE(bar()->assistantSlot()->isVisible());
  EXPECT_NE(bar()->assistantSlot()->findChild<QWidget*>(u"AssistantButton"_s), nullptr);
  // The role changes under an open window: the bar has to rebuild its row from the session, with
  // no new window or navigation.
  signIn(u"CASHIER"_s);
  QCoreApplication::processEvents();
  EXPECT_EQ(row(), (QStringList{u"Inicio"_s, u"Asistente"_s, u"Notificaciones"_s, u"Menú"_s}));
}

// A window kept wide never makes the tabs or the narrow bar's badges; the
// first narrowing makes them with the features' widgets in their places.
TEST_F(NarrowLayoutTest, TheNarrowPartsAreMadeWhenTheWindowFirstNarrows) {
  signIn(u"OWNER"_s);
  openWindow({1280, 800});
  EXPECT_EQ(root->findChild<AppBottomNavigation*>(), nullptr);
  EXPECT_EQ(root->findChild<QWidget*>(u"NarrowEnvironmentBadgeSlot"_s), nullptr);

  resize(800);
  auto* made = root->findChild<AppBottomNavigation*>();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->isVisible());
  // The bar is made long after "/dashboard" was opened, so it has to take its selection from the
  // current branch and not wait for the next change.
  EXPECT_TRUE(tab(u"Inicio"_s)->isSelected());
  EXPECT_EQ(row(), (QStringList{u"Inicio"_s, u"Analíticas"_s, u"Asistente"_s, u"Notificaciones"_s, u"Menú"_s}));
  EXPECT_NE(made->assistantSlot()->findChild<QWidget*>(u"AssistantButton"_s), nullptr);
  EXPECT_NE(layout()->narrowEnvironmentBadgeSlot()->findChild<QWidget*>(), nullptr);
  EXPECT_NE(layout()->narrowRemainingDocumentsSlot()->findChild<QWidget*>(), nullptr);
  // A second narrowing has to find the first bar again. The count includes hidden children, so a
  // leftover one would show up here.
  resize(1280);
  resize(800);
  EXPECT_EQ(root->findChildren<AppBottomNavigation*>().size(), 1);
}

TEST_F(NarrowLayoutTest, TabsSwitchBranchesAndTheSelectedTabGoesBackToItsFirstPage) {
  signIn(u"OWNER"_s);
  openWindow({800, 700});
  ASSERT_TRUE(layout()->isNarrow());
  EXPECT_TRUE(bar()->isVisible());
  EXPECT_FALSE(layout()->sidebar()->isVisible());
  EXPECT_FALSE(layout()->titleBar()->isVisible());
  EXPECT_TRUE(tab(u"Inicio"_s)->isSelected());

  click(tab(u"Menú"_s));
  EXPECT_EQ(router->currentLocation(), "/menu");
  EXPECT_TRUE(tab(u"Menú"_s)->isSelected());
  EXPECT_FALSE(tab(u"Inicio"_s)->isSelected());
  EXPECT_TRUE(bar()->isVisible());

  router->go("/profile");
  EXPECT_FALSE(bar()->isVisible());  // only the four sections carry the bar
  // Leaves two pages in branch 4, the list and a detail above it, for the check after the tab
  // switch below.
  router->go("/taxes");
  router->push("/taxes/" + kUuid);
  EXPECT_FALSE(bar()->isVisible());

  // Back to a branch whose page carries the bar, since on the detail page there is no tab to
  // click.
  router->goBranch(3);
  click(tab(u"Inicio"_s));  // another tab: the other branch keeps its stack
  EXPECT_EQ(router->currentLocation(), "/dashboard");
  router->goBranch(4);
  EXPECT_EQ(router->currentLocation(), "/taxes/" + kUuid);

  router->go("/menu");
  click(tab(u"Menú"_s));  // the selected tab: back to its own page
  EXPECT_EQ(router->currentLocation(), "/menu");
  EXPECT_EQ(router->branchPages(3).size(), 1);
}

TEST_F(NarrowLayoutTest, NarrowingAndWideningKeepsThePageItsStacksAndTheSidebarsChoice) {
  signIn(u"OWNER"_s);
  openWindow({1280, 800});
  // Collapses the menu while wide, a choice that has to outlast the narrow spell in which the menu
  // is not shown.
  layout()->titleBar()->sidebarToggle()->click();
  ASSERT_FALSE(layout()->isSidebarExpanded());
  router->go("/dashboard");
  router->push("/notifications");
  router->go("/taxes");
  router->push("/taxes/" + kUuid);
  QWidget* detail = router->branchPages(router->currentBranchIndex()).last();
  // Gathers the page pointers of the five branches, 0 to 4. Equal lists mean the very same widgets
  // in the same order, so a page rebuilt at the same path would fail. A sixth branch would need
  // the bound raised.
  const auto stacks = [&] {
    QList<QList<QWidget*>> all;
    for (int i = 0; i < 5; ++i) all << router->branchPages(i);
    return all;
  };
  const auto before = stacks();
  DesktopAppLayout* const same = layout();

  resize(800);
  EXPECT_TRUE(layout()->isNarrow());
  EXPECT_FALSE(bar()->isVisible());  // a detail page: no tabs
  EXPECT_EQ(router->currentLocation(), "/taxes/" + kUuid);
  EXPECT_TRUE(detail->isVisible());
  resize(1280);
  EXPECT_FALSE(layout()->isNarrow());
  EXPECT_EQ(layout(), same);
  EXPECT_EQ(router->currentLocation(), "/taxes/" + kUuid);
  EXPECT_EQ(stacks(), before);
  EXPECT_TRUE(detail->isVisible());
  EXPECT_TRUE(layout()->sidebar()->isVisible());
  // Checked on both the layout and the menu, as the two could drift apart when the menu comes
  // back.
  EXPECT_FALSE(layout()->isSidebarExpanded());
  EXPECT_FALSE(layout()->sidebar()->isExpanded());
  EXPECT_TRUE(layout()->titleBar()->isVisible());
}

// No narrow page is a dead end: a page opened on its own (a dashboard
// shortcut goes, it does not push) goes back to the menu that lists it; the
// tabs' own pages have no back.
TEST_F(NarrowLayoutTest, EveryNarrowPageHasAWayBack) {
  signIn(u"OWNER"_s);
  openWindow({420, 800});
  EXPECT_FALSE(AppNavigator::canGoBack(*router));  // on "/dashboard"
  router->go("/customers");
  QCoreApplication::processEvents();
  auto* page = root->findChild<QWidget*>(u"CustomersPage"_s);
  ASSERT_TRUE(page);
  // Searched for inside the page, so that the shell's own bar cannot be taken for the page's.
  AppMobileAppBar* own = page->findChild<AppMobileAppBar*>();
  ASSERT_TRUE(own && own->isVisible());
  ASSERT_TRUE(own->backButton()->isVisible());
  click(own->backButton());
  QCoreApplication::processEvents();
  EXPECT_EQ(router->currentLocation(), "/menu");
  EXPECT_TRUE(bar()->isVisible());  // the tabs are back

  // The same for pages under the shell's own bar.
  for (const QString& location : {u"/invoices"_s, u"/settings"_s, u"/products"_s}) {
    router->go(location);
    QCoreApplication::processEvents();
    // Each page is reached with go, so nothing lies beneath it in the stack, and a plain pop would
    // have nowhere to return to.
    ASSERT_TRUE(AppNavigator::canGoBack(*router)) << location.toStdString();
    AppNavigator::goBack(*router);
    QCoreApplication::processEvents();
    EXPECT_EQ(router->currentLocation(), "/menu") << location.toStdString();
  }
}

TEST_F(NarrowLayoutTest, ShotsOfTheNarrowShell) {
  if (testing::shotsFolder().isEmpty()) GTEST_SKIP() << "TALLORA_SHOTS_DIR not set";
  signIn(u"OWNER"_s);
  // Pointers, because a braced list cannot hold references, and the themes need no copy. Each turn
  // opens a new window, so nothing drawn in the light theme carries over into the dark picture.
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    openWindow({800, 700}, *theme);
    QCoreApplication::processEvents();
    testing::saveShot(root.get(), theme->dark ? u"narrow_tabs_dark"_s : u"narrow_tabs_light"_s);
  }
}

}  // namespace
}  // namespace tallora
