/*
 * Checks the sidebar's tree, its link to the router and its tooltip. The first tests build a bare
 * tree, or query the navigation config, and compare entries by id and order. The fixture then
 * joins a real router and sidebar in a loop: a click calls the sidebar's callback, the callback
 * moves the router, and the router's location change sets the selected row. Its tests therefore
 * read both the location and the selection after a click. The tooltip test runs on a manual clock,
 * so its delay is stepped exactly rather than waited for.
 */
#include "app/router/app_router.h"
#include "app/router/app_routes.h"
#include "presentation/navigation/app_navigation_config.h"
#include "presentation/navigation/sidebar/app_sidebar.h"
#include "presentation/navigation/sidebar/sidebar_footer.h"
#include "presentation/navigation/sidebar/sidebar_node_tile.h"
#include "presentation/navigation/sidebar/sidebar_tooltip.h"
#include "presentation/navigation/sidebar/sidebar_tree.h"
#include "presentation/theme/app_theme.h"
#include "shell_test_support.h"
#include "support/manual_clock.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <memory>

namespace tallora {
namespace {

// Keeps the order in which the tree returns its nodes, so comparing the result checks order as
// well as presence.
QStringList visibleIds(const SidebarTree& tree) {
  QStringList ids;
  for (SidebarTreeNode* node : tree.allNodes()) ids << node->item().id;
  return ids;
}

struct RoleCase {
  QString role;
  QStringList hidden;
};

TEST(SidebarNavigation, EachRoleSeesOnlyItsEntries) {
  // Each parent is followed directly by its children, as in "inventory", "taxes", "categories",
  // "products". Removing a role's hidden ids keeps the order of the rest, so CASHIER is left with
  // 15 of the 18.
  const QStringList all{"dashboard",    "my_company",       "notifications",        "inventory",
                        "taxes",        "categories",       "products",             "sales",
                        "invoices",     "credit_notes",     "debit_notes",          "purchase_settlements",
                        "remission_guides", "withholdings", "customers",            "analytics",
                        "reports",      "admin_users"};
  const QList<RoleCase> cases{
      {"OWNER", {}},
      {"ROLE_propietario", {}},
      {"ACCOUNTANT", {"admin_users"}},
      {"ADMIN", {"analytics", "admin_users"}},
      {"CASHIER", {"analytics", "admin_users", "taxes"}},
      {"EMPLOYEE", {"analytics", "admin_users"}},
      {"", {"analytics", "admin_users"}},
  };
  for (const RoleCase& c : cases) {
    SidebarTree tree(c.role, "/dashboard", true, {});
    QStringList expected = all;
    for (const QString& id : c.hidden) expected.removeAll(id);
    EXPECT_EQ(visibleIds(tree), expected) << c.role.toStdString();
  }
}

TEST(SidebarNavigation, FindsEntriesByIdDepthFirst) {
  EXPECT_EQ(AppNavigationConfig::findById("customers")->route, "/customers");
  const auto sales = AppNavigationConfig::findById("sales");
  ASSERT_TRUE(sales);
  EXPECT_FALSE(sales->route);
  // The seven from "invoices" to "customers" in the list above; the sales menu opened by a right
  // click further down counts the same seven.
  EXPECT_EQ(sales->children.size(), 7);
  EXPECT_FALSE(AppNavigationConfig::findById("settings"));
  // The two badges of the tree are empty texts: no row shows one.
  EXPECT_FALSE(AppNavigationConfig::findById("notifications")->hasBadge());
  EXPECT_FALSE(AppNavigationConfig::findById("categories")->hasBadge());
}

class SidebarWithRouter : public ::testing::Test {
 protected:
  void SetUp() override {
    router.reset(createAppRouter([this] { return context; }, &RoleVisibility::canAccessRoute));
    router->go("/dashboard");
  }
  // The sidebar goes first because its callbacks and its connection use the router. No event loop
  // runs between tests, so objects waiting on deleteLater are flushed here by hand.
  void TearDown() override {
    sidebar.reset();
    router.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // The sidebar as the desktop layout wires it: choices go through the router,
  // and the router's location selects the row.
  void build(const QString& role, bool expanded) {
    // `role` filters only the sidebar: the router keeps reading `context`, which stays signed in
    // as OWNER even when a CASHIER sidebar is built.
    sidebar = std::make_unique<AppSidebar>(
        expanded, path(), role, nullptr,
        [this](const AppNavigationItem& item) {
          // A parent such as "sales" has no route, so choosing it must not reach the router.
          if (item.route) router->go(*item.route);
        },
        [this] { router->go("/settings"); });
    // The sidebar is the connection's context object, so a second build in one test drops the old
    // connection along with the old sidebar.
    QObject::connect(router.get(), &AppRouter::locationChanged, sidebar.get(), [this] { sidebar->setLocationPath(path()); });
    AppTheme::apply(sidebar.get(), AppTheme::light());
    sidebar->resize(sidebar->width(), 760);
    sidebar->show();
  }
  QString path() const { return router->currentState().location.path(); }
  SidebarTreeNode* node(const QString& id) const { return sidebar->tree()->nodeById(id); }
  // Returns a list rather than one id, so that two rows selected at once would fail a comparison.
  QStringList selectedIds() const {
    QStringList ids;
    for (SidebarTreeNode* n : sidebar->tree()->allNodes()) {
      if (n->tile()->isSelected()) ids << n->item().id;
    }
    return ids;
  }
  void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(widget, button, {}, QPoint(widget->width() / 2, widget->height() / 2));
  }

  // Declared before the router, which reads it through a callback, and so destroyed after it.
  RedirectContext context = testing::signedIn();
  std::unique_ptr<AppRouter> router;
  std::unique_ptr<AppSidebar> sidebar;
};

TEST_F(SidebarWithRouter, ExpandedParentOpensInPlaceAndALeafNavigatesAndIsSelected) {
  build("OWNER", true);
  EXPECT_EQ(selectedIds(), QStringList{"dashboard"});
  EXPECT_FALSE(sidebar->remainingDocumentsSlot()->isVisible());

  SidebarTreeNode* sales = node("sales");
  click(sales->tile());
  ASSERT_TRUE(sales->isNodeExpanded());
  EXPECT_TRUE(node("invoices")->isVisible());
  click(node("invoices")->tile());
  EXPECT_EQ(router->currentLocation(), "/invoices");
  EXPECT_EQ(selectedIds(), QStringList{"invoices"});  // the parent is never selected
  EXPECT_TRUE(sidebar->remainingDocumentsSlot()->isVisible());

  click(sales->tile());
  EXPECT_FALSE(node("invoices")->isVisible());
  click(node("dashboard")->tile(), Qt::RightButton);  // a leaf has no menu
  EXPECT_EQ(node("dashboard")->childrenMenu(), nullptr);

  click(sidebar->footer());
  EXPECT_EQ(router->currentLocation(), "/settings");
  EXPECT_TRUE(sidebar->footer()->isSelected());
  EXPECT_TRUE(selectedIds().isEmpty());
}

TEST_F(SidebarWithRouter, CollapsedParentListsItsVisibleLeavesInAMenu) {
  struct Case {
    QString role;
    QStringList leaves;
  };
  for (const Case& c : {Case{"OWNER", {"Impuestos", "Categorías", "Productos"}},
                        Case{"CASHIER", {"Categorías", "Productos"}}}) {
    // The previous pass ended on "/products", and build takes the router's current path as the
    // sidebar's starting location.
    router->go("/dashboard");
    build(c.role, false);
    EXPECT_EQ(sidebar->width(), AppSidebar::collapsedWidth);
    SidebarTreeNode* inventory = node("inventory");
    click(inventory->tile());
    QMenu* menu = inventory->childrenMenu();
    ASSERT_NE(menu, nullptr) << c.role.toStdString();
    QStringList labels;
    for (QAction* action : menu->actions()) labels << action->text();
    EXPECT_EQ(labels, c.leaves) << c.role.toStdString();
    EXPECT_FALSE(node("products")->isVisible());  // no children in the collapsed sidebar

    // "Productos" is last for both roles, so one expected route serves both passes.
    menu->actions().last()->trigger();
    EXPECT_EQ(router->currentLocation(), "/products");
    EXPECT_EQ(inventory->childrenMenu(), nullptr);
    EXPECT_EQ(selectedIds(), QStringList{"products"});
    EXPECT_FALSE(inventory->isNodeExpanded());
  }
}

TEST_F(SidebarWithRouter, RightClickOpensTheMenuInTheExpandedSidebarAndCollapsingKeepsNodeState) {
  build("OWNER", true);
  SidebarTreeNode* sales = node("sales");
  click(sales->tile(), Qt::RightButton);
  ASSERT_NE(sales->childrenMenu(), nullptr);
  EXPECT_EQ(sales->childrenMenu()->actions().size(), 7);
  sales->childrenMenu()->close();

  // Opens the node in place; its open state must outlast the collapse, which only hides the
  // children.
  click(sales->tile());
  sidebar->setExpanded(false);
  EXPECT_FALSE(node("invoices")->isVisible());
  sidebar->setExpanded(true);
  EXPECT_TRUE(node("invoices")->isVisible());
}

TEST(SidebarTooltip, ShowsTheLabelOnlyAfterTheDelayAndRemovesItOnLeave) {
  testing::ManualClock clock;
  QWidget host;
  host.resize(400, 200);
  auto* row = new QWidget(&host);
  row->setGeometry(0, 40, 50, 40);
  SidebarTooltip tooltip(row, QStringLiteral("Inventario"), clock);
  host.show();
  // The row starts at y 40, so its local point (5, 5) is (5, 45) in the host.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 45), QPointF(5, 45));
  QEvent leave(QEvent::Leave);

  QCoreApplication::sendEvent(row, &enter);
  // One millisecond short of the delay: 349 shows nothing, and the 1 added below reaches 350.
  clock.advance(std::chrono::milliseconds(349));
  EXPECT_EQ(tooltip.shownLabel(), nullptr);
  QCoreApplication::sendEvent(&host, &leave);  // leaving another widget changes nothing
  clock.advance(std::chrono::milliseconds(1));
  ASSERT_NE(tooltip.shownLabel(), nullptr);
  EXPECT_EQ(tooltip.shownLabel()->text(), "Inventario");
  EXPECT_GE(tooltip.shownLabel()->x(), row->width());  // beside the row
  // Mouse events pass through the label, so it cannot take the pointer from what lies beneath it.
  EXPECT_TRUE(tooltip.shownLabel()->testAttribute(Qt::WA_TransparentForMouseEvents));

  QCoreApplication::sendEvent(row, &leave);
  EXPECT_EQ(tooltip.shownLabel(), nullptr);
  QCoreApplication::sendEvent(row, &enter);
  QCoreApplication::sendEvent(row, &leave);  // left before the delay
  // Well past 350, so a countdown that the leave had not cancelled would have shown the label by
  // now.
  clock.advance(std::chrono::milliseconds(500));
  EXPECT_EQ(tooltip.shownLabel(), nullptr);
}

}  // namespace
}  // namespace tallora
