/*
 * Drives the app router through go, push, pop and goBranch and checks the location, the page stack
 * of each branch and which page widgets survive. One fixture gets its router from createAppRouter
 * with a changeable sign-in context, two tests build small routers by hand to provoke a redirect
 * loop and a throwing redirect, and the last fixture puts the view in a shown window and sends it
 * keys and mouse buttons. A dropped page may be deleted late, so deletions are flushed before a
 * QPointer is asked whether its page is gone.
 */
#include "app/desktop_back_navigation.h"
#include "app/router/app_router.h"
#include "app/router/app_routes.h"
#include "core/errors/app_errors.h"
#include "shell_test_support.h"
#include "support/log_capture.h"
#include "support/wait_for.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QTest>
#include <memory>

namespace tallora {
namespace {

using testing::kUuid;

using testing::flushDeletes;

class RouterNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The callback reads the context member at each call, so a test can assign another context
    // after set-up and the next navigation follows it.
    router.reset(createAppRouter([this] { return context; }, &RoleVisibility::canAccessRoute));
  }
  void TearDown() override {
    router.reset();
    flushDeletes();
  }

  RedirectContext context = testing::signedIn();
  std::unique_ptr<AppRouter> router;
};

TEST_F(RouterNavigationTest, EachBranchKeepsItsPageStackWhileAnotherIsShown) {
  router->go("/taxes");
  router->push("/taxes/" + kUuid);
  const QList<QWidget*> secondary = router->branchPages(4);
  ASSERT_EQ(secondary.size(), 2);
  QPointer<QWidget> list = secondary[0];
  QPointer<QWidget> detail = secondary[1];

  router->goBranch(0);
  EXPECT_EQ(router->currentLocation(), "/dashboard");
  router->goBranch(3);
  EXPECT_EQ(router->currentLocation(), "/menu");
  // Runs pending deletions now; without this, a page already condemned would still look alive to
  // the QPointers below.
  flushDeletes();

  ASSERT_FALSE(list.isNull());
  ASSERT_FALSE(detail.isNull());
  // Same widgets in the same order, not rebuilt copies. The null checks come first because raw
  // pointers alone can't show that their pages are still alive.
  EXPECT_EQ(router->branchPages(4), secondary);

  router->goBranch(4);
  EXPECT_EQ(router->currentLocation(), "/taxes/" + kUuid);
  EXPECT_EQ(router->currentBranchIndex(), 4);
  EXPECT_EQ(router->branchPages(4).last(), detail.data());
  EXPECT_EQ(router->branchPages(0).size(), 1);
}

TEST_F(RouterNavigationTest, PushStacksAndReportsThePushedLocationPopReturns) {
  // Made before the first navigation, so the count of 3 at the end is one each for go, push and
  // the first pop; the pop at the root adds none.
  QSignalSpy changes(router.get(), &AppRouter::locationChanged);
  router->go("/invoices");
  QPointer<QWidget> invoices = router->branchPages(4).last();
  router->push("/invoices/" + kUuid + "?tab=2");
  EXPECT_EQ(router->currentLocation(), "/invoices/" + kUuid + "?tab=2");
  EXPECT_EQ(router->currentState().name, "invoice-detail");
  EXPECT_EQ(router->branchPages(4).size(), 2);

  router->pop();
  EXPECT_EQ(router->currentLocation(), "/invoices");
  EXPECT_EQ(router->branchPages(4).last(), invoices.data());
  EXPECT_FALSE(router->canPop());
  router->pop();
  EXPECT_EQ(router->currentLocation(), "/invoices");
  EXPECT_EQ(changes.count(), 3);
}

TEST_F(RouterNavigationTest, GoReplacesTheStackButKeepsPagesStillOnTheWay) {
  router->go("/taxes/" + kUuid);
  QPointer<QWidget> list = router->branchPages(4).first();
  QPointer<QWidget> detail = router->branchPages(4).last();
  // The list lies on the path to both locations, so its widget is kept; only the detail above it
  // is dropped.
  router->go("/taxes");
  flushDeletes();
  EXPECT_EQ(router->branchPages(4), QList<QWidget*>{list.data()});
  EXPECT_TRUE(detail.isNull());
}

TEST_F(RouterNavigationTest, AFullWindowPagePushedOverTheShellPopsBackToIt) {
  router->go("/dashboard");
  router->push("/reset-password?token=x");
  // -1 stands for a page outside the branches.
  EXPECT_EQ(router->currentBranchIndex(), -1);
  EXPECT_EQ(router->currentLocation(), "/reset-password?token=x");
  ASSERT_TRUE(router->canPop());
  router->pop();
  EXPECT_EQ(router->currentLocation(), "/dashboard");
  EXPECT_EQ(router->currentBranchIndex(), 0);
}

TEST_F(RouterNavigationTest, ARedirectedPushReplacesInsteadOfStacking) {
  context = testing::signedIn("ADMIN");
  router->go("/invoices");
  // The context now refuses /analytics, and the redirect leads to /dashboard in branch 0. Nothing
  // is stacked there, so there is nothing to pop, and branch 4 keeps its one page.
  router->push("/analytics");
  EXPECT_EQ(router->currentLocation(), "/dashboard");
  EXPECT_EQ(router->currentBranchIndex(), 0);
  EXPECT_FALSE(router->canPop());
  EXPECT_EQ(router->branchPages(4).size(), 1);
}

TEST(AppRouterLoops, ARedirectLoopEndsOnTheErrorPageAndIsLogged) {
  testing::LogCapture logs;
  RouteTable table;
  table.routes = {RouteDefinition{"a", "/a", [](const RouteState&) { return new QLabel("a"); }, {}},
                  RouteDefinition{"b", "/b", [](const RouteState&) { return new QLabel("b"); }, {}}};
  table.errorBuilder = [](const RouteState& state) {
    auto* page = new QLabel(state.uri());
    page->setObjectName("error");
    return page;
  };
  AppRouter::Options options;
  options.initialLocation = "/a";
  // Off while the constructor resolves /a; once on, /b leads to /a and /a to /b without end. The
  // redirect holds it by reference, so the flip reaches the running router.
  bool loop = false;
  options.redirect = [&loop](const RouteState& state) -> std::optional<QString> {
    if (!loop) return std::nullopt;
    return state.matchedLocation == "/a" ? "/b" : "/a";
  };
  AppRouter router(table, options);
  EXPECT_EQ(router.currentLocation(), "/a");
  loop = true;
  router.go("/b");
  auto* view = qobject_cast<QStackedWidget*>(router.view());
  EXPECT_EQ(view->currentWidget()->objectName(), "error");
  EXPECT_TRUE(logs.contains("[ROUTER]"));
}

TEST(AppRouterFailures, ARedirectThatThrowsOnTheFirstPageLeavesNoViewBehind) {
  RouteTable table;
  table.routes = {RouteDefinition{"a", "/a", [](const RouteState&) { return new QLabel("a"); }, {}}};
  AppRouter::Options options;
  options.initialLocation = "/a";
  options.redirect = [](const RouteState&) -> std::optional<QString> {
    throw StateError(QStringLiteral("API_BASE_URL no está configurado"));
  };
  // Counts by object name over all widgets in the process; comparing with the count taken before
  // keeps out views left by other tests.
  const auto routerViews = [] {
    qsizetype count = 0;
    for (QWidget* widget : QApplication::allWidgets()) count += widget->objectName() == "RouterView";
    return count;
  };
  const qsizetype before = routerViews();
  // C++ runs no destructor for an object whose constructor threw, so the view has to be gone by
  // the time the exception gets here.
  EXPECT_THROW({ AppRouter router(table, options); }, StateError);
  EXPECT_EQ(routerViews(), before);
}

// The root view's back navigation, on a shown window.
class BackNavigationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window.resize(1280, 800);
    router.reset(createAppRouter([] { return testing::signedIn(); }, &RoleVisibility::canAccessRoute));
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(router->view());
    new DesktopBackNavigation(router.get(), &window);
    window.show();
    window.activateWindow();
    // A fatal failure here skips the test body, so no key is sent to an inactive window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    router->go("/products");
    router->push("/categories");
    router->push("/products/" + kUuid);
  }
  void TearDown() override {
    router.reset();
    flushDeletes();
  }

  // Asked afresh for every event, since a pop puts another page on top.
  QWidget* page() const { return router->branchPages(4).last(); }

  QWidget window;
  std::unique_ptr<AppRouter> router;
};

TEST_F(BackNavigationTest, AltLeftPopsOnePageAtATimeAndStopsAtTheFirst) {
  QTest::keyClick(page(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(router->currentLocation(), "/categories");
  QTest::keyClick(page(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(router->currentLocation(), "/products");
  QTest::keyClick(page(), Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(router->currentLocation(), "/products");
}

TEST_F(BackNavigationTest, OnlyTheBackButtonAloneGoesBack) {
  QTest::mouseClick(page(), Qt::MiddleButton);
  EXPECT_EQ(router->currentLocation(), "/products/" + kUuid);

  // The back button pressed while the left one is held.
  QTest::mousePress(page(), Qt::LeftButton);
  // The left button goes up only after the back button, so it is held through the whole back
  // click.
  QTest::mousePress(page(), Qt::BackButton);
  QTest::mouseRelease(page(), Qt::BackButton);
  QTest::mouseRelease(page(), Qt::LeftButton);
  EXPECT_EQ(router->currentLocation(), "/products/" + kUuid);

  // The press travels from the page up through its parents: still one page back.
  QTest::mouseClick(page(), Qt::BackButton);
  EXPECT_EQ(router->currentLocation(), "/categories");
  QTest::mouseClick(page(), Qt::BackButton);
  QTest::mouseClick(page(), Qt::BackButton);
  EXPECT_EQ(router->currentLocation(), "/products");
}

}  // namespace
}  // namespace tallora
