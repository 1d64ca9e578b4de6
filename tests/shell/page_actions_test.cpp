/*
 * Checks what the title bar shows for a page: the title worked out from its path, the action
 * widgets the page registers, and how the bar makes room for them. Registrations form a chain in
 * the container, the newest on top and each linked to the one before, and a page's entry leaves
 * when the page is destroyed. The router tests therefore have to deliver deferred deletions before
 * they look at the chain. The title bar tests need no router and hand widgets to the bar directly.
 */
#include "app/router/app_router.h"
#include "app/router/app_routes.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "presentation/title_bar/app_page_title_resolver.h"
#include "presentation/title_bar/app_title_bar.h"
#include "presentation/title_bar/folding_actions_row.h"
#include "presentation/title_bar/page_actions.h"
#include "presentation/title_bar/title_bar_action.h"
#include "platform/dotenv/dot_env.h"
#include "shell_test_support.h"
#include "support/app_container.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace tallora {
namespace {

using testing::kUuid;

// A prefix counts only up to the end of a segment, so "/productsx" gets the fallback "Tallora" and
// not "Productos". The query, the fragment, a trailing slash and a missing leading slash make no
// difference, and a page below a section takes the section's title.
TEST(AppPageTitleResolver, TitlesFollowThePathPrefixes) {
  const QList<std::pair<QString, QString>> cases{
      {"/products/" + kUuid + "?tab=2#top", "Productos"},
      {"/productsx", "Tallora"},
      {"", "Tallora"},
      {"   ", "Tallora"},
      {"customers/", "Clientes"},
      {"/invoices/new", "Facturas"},
      {"/administration/users", "Usuarios y accesos"},
      {"/reports", "Reportes"},
      {"/settings/change-password", "Configuraciones"},
      {"/configuration", "Configuración de empresa"},
      {"/private-not-found", "Página no encontrada"},
  };
  for (const auto& [path, title] : cases) {
    EXPECT_EQ(AppPageTitleResolver::resolve(path, "Ana"), title) << path.toStdString();
  }
  // The only title here that uses the name passed in; the cases above give the same text whoever
  // is signed in.
  EXPECT_EQ(AppPageTitleResolver::resolve("/dashboard", "Ana"), QStringLiteral("Hola, Ana 👋"));
}

// Every page inside the shell has a title of its own in the title bar, never
// the product name a path nobody listed gets.
TEST(AppPageTitleResolver, EveryShellRouteHasItsTitle) {
  QStringList untitled;
  int paths = 0;
  // A std::function, because a lambda held in an auto variable cannot call itself by name, and the
  // routes nest.
  std::function<void(const RouteDefinition&, const QString&)> visit = [&](const RouteDefinition& route,
                                                                          const QString& parent) {
    // A child's path may be absolute or relative to its parent: ":id" under "/customers" becomes
    // "/customers/:id", while one that starts with a slash stands as it is.
    QString path = route.path.startsWith(u'/') ? route.path : parent + u'/' + route.path;
    // Parameters get a real-looking value, since the resolver is given concrete paths when the app
    // runs. The children are visited with the filled-in path.
    path.replace(QRegularExpression(QStringLiteral(":[A-Za-z]+")), kUuid);
    ++paths;
    if (AppPageTitleResolver::resolve(path, "Ana") == QLatin1String("Tallora")) untitled << path;
    for (const RouteDefinition& child : route.routes) visit(child, path);
  };
  const RouteTable table = appRoutes([] { return testing::signedIn(); });
  for (const ShellBranch& branch : table.branches) {
    for (const RouteDefinition& route : branch.routes) visit(route, QString());
  }
  // Without this a table that came back empty would pass, as it would leave no path untitled.
  EXPECT_GT(paths, 25);
  EXPECT_TRUE(untitled.isEmpty()) << untitled.join(u' ').toStdString();
}

// A window with the router's view inside a container, as the root view has it.
class PageActionsTest : public ::testing::Test {
 protected:
  // The window is bound to the container before the router's view enters it, so that pages made
  // later find the provider the registrations live in.
  void SetUp() override {
    DotEnv::loadFromString(QStringLiteral("API_BASE_URL=http://127.0.0.1:9\n"));
    container = testing::appContainer();
    ProviderScope::bind(&root, container.get());
    router.reset(createAppRouter([] { return testing::signedIn(); }, &RoleVisibility::canAccessRoute));
    (new QVBoxLayout(&root))->addWidget(router->view());
  }
  // The router goes while the container is still there, and settling then destroys the pages
  // waiting for deletion, so their registrations can still be taken out of it.
  void TearDown() override {
    router.reset();
    settle();
    DotEnv::clear();
  }

  // Deferred deletions are sent by name, because processEvents alone leaves them waiting when no
  // event loop is running. The second call delivers what the deletions themselves posted.
  static void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
  }
  // Needs a page in the current branch, so a test navigates before calling it.
  QWidget* topPage() const { return router->branchPages(router->currentBranchIndex()).last(); }
  PageActionsTop top() { return container->read(pageActionsProvider)->state(); }
  // The name is also the object name, by which a test tells which registration won. The button
  // starts without a parent.
  static QWidget* button(const QString& name) {
    auto* action = new QPushButton(name);
    action->setObjectName(name);
    return action;
  }
  // Follows the chain from the top down to its end; with nothing registered it gives 0.
  int depth() {
    int count = 0;
    for (PageActionsTop entry = top(); entry; entry = entry->previous) ++count;
    return count;
  }

  QWidget root;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<AppRouter> router;
};

TEST_F(PageActionsTest, APushedPageReplacesTheActionsBelowUntilItIsDisposed) {
  router->go("/customers");
  QWidget* list = topPage();
  setPageActions(list, {button("Nuevo cliente")});
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->owner, list);
  EXPECT_EQ(top()->routePath, "/customers");

  router->push("/customers/" + kUuid);
  // Guarded pointers, here and for the button below: both widgets are destroyed during the test,
  // and a plain pointer could not show that.
  QPointer<QWidget> detail = topPage();
  setPageActions(detail, {button("Editar")});
  EXPECT_EQ(top()->owner, detail.data());
  EXPECT_EQ(top()->routePath, "/customers/" + kUuid);
  QPointer<QWidget> editAction = top()->actions.first().data();

  router->pop();
  EXPECT_EQ(top()->owner, detail.data());  // removal waits for the page to go
  // Destroying the page takes its entry off the top, which brings the list's own actions back
  // without the list registering again.
  settle();
  ASSERT_TRUE(detail.isNull());
  ASSERT_TRUE(top());
  EXPECT_EQ(top()->owner, list);
  EXPECT_EQ(depth(), 1);
  EXPECT_TRUE(editAction.isNull());  // a page's actions go with it
}

TEST_F(PageActionsTest, OnlyThePageOnTopRegistersAndOnceAtATime) {
  router->go("/customers");
  QWidget* list = topPage();
  setPageActions(list, {button("A")});
  // The same owner again replaces its entry instead of stacking a second one, so a page can
  // register anew whenever its actions change.
  setPageActions(list, {button("B")});
  EXPECT_EQ(depth(), 1);
  EXPECT_EQ(top()->actions.first()->objectName(), "B");

  router->goBranch(0);  // the list stays alive in its branch, under the dashboard
  // Ignored, because the list is no longer the page on top. Otherwise a page refreshing in a
  // hidden branch would put its buttons over the dashboard's title.
  setPageActions(list, {button("C")});
  EXPECT_EQ(top()->actions.first()->objectName(), "B");
  setPageActions(topPage(), {button("D")}, QStringLiteral("/products"));  // not the path on top
  EXPECT_EQ(depth(), 1);
}

TEST_F(PageActionsTest, TheLowerRegistrationClearsFromBeneathTheUpperOne) {
  router->go("/customers");
  QWidget* list = topPage();
  setPageActions(list, {button("A")});
  router->push("/customers/" + kUuid);
  QWidget* detail = topPage();
  setPageActions(detail, {button("B")});

  // The entry taken out lies under another one. The detail's stays on top and the chain closes up
  // beneath it, from two entries to one.
  clearPageActions(list);
  clearPageActions(list);  // a second clear finds nothing
  settle();
  EXPECT_EQ(top()->owner, detail);
  EXPECT_EQ(depth(), 1);
}

TEST(AppTitleBar, ShowsActionsAndGivesReplacedOnesBackToTheirPage) {
  // Declared before the bar, so it is destroyed after it, and the buttons still have their page to
  // go back to when the bar goes.
  QWidget page;
  auto* first = new QPushButton("Uno", &page);
  auto* second = new QPushButton("Dos", &page);
  int toggles = 0;
  AppTitleBar bar([&toggles] { ++toggles; });
  // Shown first, since isVisible is true only when every parent is shown too.
  bar.show();
  bar.setActions({first, second});
  EXPECT_EQ(bar.actions(), (QList<QWidget*>{first, second}));
  EXPECT_TRUE(first->isVisible());
  // Replaced actions are neither deleted nor left in the bar: they return to the parent they came
  // from, hidden, and can be handed over again.
  bar.setActions({});
  EXPECT_EQ(first->parentWidget(), &page);
  EXPECT_FALSE(first->isVisible());

  // The tooltip names what the next press does, so it offers to collapse while the menu is
  // expanded and to expand once it is not.
  EXPECT_EQ(bar.sidebarToggle()->toolTip(), "Contraer menú lateral");
  QTest::mouseClick(bar.sidebarToggle(), Qt::LeftButton);
  EXPECT_EQ(toggles, 1);
  bar.setSidebarExpanded(false);
  EXPECT_EQ(bar.sidebarToggle()->toolTip(), "Expandir menú lateral");

  bar.setShowEnvironmentBadge(true);
  bar.setShowAssistant(true);
  EXPECT_TRUE(bar.environmentBadgeSlot()->isVisible());
  // Wins over the two flags set above, which stay set while the page is a list.
  bar.setListPage(true);  // list pages never show them
  EXPECT_FALSE(bar.environmentBadgeSlot()->isVisible());
  EXPECT_FALSE(bar.assistantSlot()->isVisible());
}

// A bar too narrow for its title and the page's actions folds the buttons
// (the leftmost first) into the "⋮" menu, whose entries press them; the
// search field only narrows; the title keeps its words. Wide again, all show.
TEST(AppTitleBar, FoldsActionsIntoAMenuBeforeTheTitleIsCut) {
  QWidget page;
  auto* search = new QLineEdit(&page);
  // The width the field asks for; the bar has to go below it even though it is fixed.
  search->setFixedWidth(320);
  auto* refresh = new QPushButton("Actualizar", &page);
  auto* create = new QPushButton("Nuevo producto", &page);
  int created = 0;
  QObject::connect(create, &QPushButton::clicked, [&created] { ++created; });
  AppTitleBar bar([] {});
  bar.setTitle("Notas de crédito");
  bar.setActions({search, refresh, create});
  bar.resize(1200, AppTitleBar::kHeight);
  bar.show();
  FoldingActionsRow* row = bar.actionsRow();
  // Folding is worked out during layout, and a resize only posts the request for one. Sending it
  // here gives the result at once, without an event loop.
  const auto settle = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); };
  settle();
  EXPECT_TRUE(row->foldedActions().isEmpty());
  EXPECT_FALSE(row->overflowButton()->isVisible());

  auto* title = bar.findChild<QLabel*>("PageTitle");
  // Widest first, so the checks after the loop see the bar at 620 px, where both buttons are
  // folded.
  for (const int width : {700, 620}) {
    bar.resize(width, AppTitleBar::kHeight);
    settle();
    EXPECT_EQ(title->text(), "Notas de crédito") << width;
    EXPECT_TRUE(search->isVisible()) << width;
    EXPECT_LT(search->width(), 320) << width;
  }
  EXPECT_EQ(row->foldedActions(), (QList<QWidget*>{refresh, create}));
  EXPECT_TRUE(row->overflowButton()->isVisible());
  EXPECT_FALSE(create->isVisible());
  // Emitted by hand, so that the entries are up to date without a popup opening and holding the
  // test.
  emit row->overflowMenu()->aboutToShow();
  QStringList entries;
  for (QAction* entry : row->overflowMenu()->actions()) entries << entry->text();
  EXPECT_EQ(entries, (QStringList{"Actualizar", "Nuevo producto"}));
  // The entry presses the page's own button, hidden as it is, so the page's existing connection
  // runs and the count goes from 0 to 1.
  row->overflowMenu()->actions().last()->trigger();
  EXPECT_EQ(created, 1);

  bar.resize(1200, AppTitleBar::kHeight);
  settle();
  EXPECT_TRUE(row->foldedActions().isEmpty());
  EXPECT_TRUE(create->isVisible());
  EXPECT_FALSE(row->overflowButton()->isVisible());
}

}  // namespace
}  // namespace tallora
