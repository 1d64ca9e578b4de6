// The narrow layout's "Menú" page and the headers of the narrow pages, in the
// app's own route table on the offscreen platform.
#include "app/pages/menu_page.h"
#include "app/router/app_router.h"
#include "app/router/app_routes.h"
#include "app/router/pages/private_placeholder_page.h"
#include "core/auth/session_providers.h"
#include "core/permissions/role_visibility.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/taxpayer/presentation/pages/taxpayer_company_page.h"
#include "platform/dotenv/dot_env.h"
#include "presentation/shell/adaptive_app_shell.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/shell/desktop_app_layout.h"
#include "presentation/shell/desktop_content_frame.h"
#include "presentation/theme/app_theme.h"
#include "presentation/title_bar/app_title_bar.h"
#include "presentation/title_bar/page_actions.h"
#include "presentation/title_bar/title_bar_action.h"
#include "presentation/widgets/app_toast_content.h"
#include "presentation/widgets/overlay_host.h"
#include "shell_test_support.h"
#include "support/app_container.h"
#include "support/screenshots.h"
#include "support/stored_tokens_session.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QAbstractAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tallora {
namespace {

using testing::kUuid;

// Sets just the tenant and the name, the two fields describe() reads; role and the rest keep their
// defaults.
Session account(const QString& tenant, const QString& name = {}) {
  Session session;
  session.tenantId = tenant;
  session.fullName = name;
  return session;
}

// Flattens accounts to "tenant:name" rows, so that one comparison checks the order, the number and
// which record of a tenant was kept.
QStringList describe(const QList<Session>& accounts) {
  QStringList rows;
  for (const Session& session : accounts) rows << session.tenantId + u':' + session.fullName;
  return rows;
}

// With A1, B1 and A2 saved, A2 replaces A1 at the front rather than going last, which gives A2,
// B1. The current session does the same to its own tenant's entry (B activa takes B1's place) and
// is added at the end when its tenant is not saved (C activa).
TEST(MenuPageAccounts, OnePerTenantTheLaterRecordInItsPlaceAndTheActiveSessionInItsOwn) {
  const QList<Session> saved{account(u"A"_s, u"A1"_s), account(u"B"_s, u"B1"_s), account(u"A"_s, u"A2"_s)};
  const struct {
    std::optional<Session> current;
    QStringList expected;
  } cases[] = {
      {std::nullopt, {u"A:A2"_s, u"B:B1"_s}},
      {account(u"B"_s, u"B activa"_s), {u"A:A2"_s, u"B:B activa"_s}},
      {account(u"C"_s, u"C activa"_s), {u"A:A2"_s, u"B:B1"_s, u"C:C activa"_s}},
  };
  for (const auto& row : cases) EXPECT_EQ(describe(MenuPage::accountList(saved, row.current)), row.expected);
  // With nothing saved the sheet still lists the active account.
  EXPECT_EQ(describe(MenuPage::accountList({}, account(u"A"_s, u"Ana"_s))), QStringList{u"A:Ana"_s});
}

// Runs the app's routes in a bare window. A test signs in to set the session and the route
// context, opens the window at a size and location, then acts through click() and resize() and
// reads back what the window shows as plain strings.
class MenuPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loopback address keeps requests made to this base URL on this machine.
    DotEnv::loadFromString(u"API_BASE_URL=http://127.0.0.1:9\n"_s);
    container = testing::appContainer();
  }
  // The router goes before the window it was made in, and the window before the container it is
  // bound to by a plain pointer. The environment is shared by the whole process, so it is cleared
  // for the next test.
  void TearDown() override {
    router.reset();
    root.reset();
    container.reset();
    // Objects given to deleteLater() need this explicit call: processEvents() does not deliver
    // deferred deletes, and they would otherwise live on into the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DotEnv::clear();
  }
  // The session keeps the role as given, while the route context gets its normalized form, so the
  // same spelling is tried on both paths. The tenant is fixed, and the account sheet's test relies
  // on it.
  void signIn(const QString& role, const QString& name = u"Ana María López"_s) {
    Session session;
    session.fullName = name;
    session.role = role;
    session.tenantId = u"tenant-1"_s;
    context = testing::signedIn(RoleVisibility::normalize(role));
    tallora::testing::activateWithStoredTokens(*container, session);
  }
  // May be called again within a test: the old router is dropped first, then the assignment to
  // root destroys the old window with its pages. The container and the signed-in session carry
  // over to the new window.
  void openWindow(QSize size, const QString& location = u"/menu"_s, const AppThemeData& theme = AppTheme::light()) {
    router.reset();
    root = std::make_unique<QWidget>();
    // The host mark, the provider scope and the theme are set before the router exists, so they
    // are in place when the first page is made. Tests later look for toasts and the sheet's rows
    // among this window's children.
    OverlayHost::mark(root.get());
    ProviderScope::bind(root.get(), container.get());
    AppTheme::apply(root.get(), theme);
    router = testing::routerInWindow(root.get(), context);
    root->resize(size);
    root->show();
    router->go(location);
    QCoreApplication::processEvents();
  }
  // Keeps the height and handles the pending events, so the layout for the new width is in place
  // when the caller looks.
  void resize(int width) {
    root->resize(width, root->height());
    QCoreApplication::processEvents();
  }
  // Null until a menu page has been made in the window, so tests that go elsewhere first cannot
  // use the helpers built on it.
  MenuPage* menu() const { return root->findChild<MenuPage*>(); }
  // Needs a window whose shell already exists: the result of the search is used without a check.
  DesktopAppLayout* layout() const { return root->findChild<AdaptiveAppShell*>()->layout(); }
  // The last page of the current branch is the one on top; the branch must hold at least one.
  QWidget* topPage() const { return router->branchPages(router->currentBranchIndex()).last(); }
  // Every section of the menu with its entries, in order: "Empresa: Mi empresa, Impuestos".
  QStringList sections() const {
    QStringList shown;
    for (QWidget* box : menu()->findChildren<QWidget*>(u"MenuSectionBox"_s)) {
      QStringList entries;
      for (MenuTile* tile : box->findChildren<MenuTile*>()) entries << tile->text();
      // A box with no title gives a row that starts with ": ", which is how the log out section is
      // written in the expectations.
      shown << box->property("sectionTitle").toString() + u": "_s + entries.join(u", "_s);
    }
    return shown;
  }
  // Returns null when no entry has this exact label; click() then reports the failure instead of
  // crashing.
  MenuTile* tile(const QString& label) const {
    for (MenuTile* tile : menu()->findChildren<MenuTile*>()) {
      if (tile->text() == label) return tile;
    }
    return nullptr;
  }
  // Also finds items inside a closed grid, since the search ignores visibility. The caller has to
  // check isVisible() before clicking.
  QAbstractButton* gridItem(const QString& label) const {
    for (auto* item : menu()->findChildren<QAbstractButton*>(u"GridMenuItem"_s)) {
      if (item->text() == label) return item;
    }
    return nullptr;
  }
  // Jumps each running animation to its end instead of waiting for it, so that what it moves is in
  // its final place for the next click or picture. Only animations parented somewhere under the
  // window are reached.
  void finishAnimations() {
    for (QAbstractAnimation* animation : root->findChildren<QAbstractAnimation*>()) {
      if (animation->state() == QAbstractAnimation::Running) animation->setCurrentTime(animation->totalDuration());
    }
    QCoreApplication::processEvents();
  }
  // A null widget fails the test, but the assertion returns from this helper only: the test goes
  // on with its next line.
  void click(QWidget* widget) {
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QCoreApplication::processEvents();
  }
  // Lists a toast for as long as its widget exists, so one that is still leaving counts too.
  QStringList toasts() const {
    QStringList messages;
    for (AppToastContent* toast : root->findChildren<AppToastContent*>()) messages << toast->message();
    return messages;
  }
  // What the header over the page on top says, whichever bar it is: "shell: Impuestos" or "page: Menú".
  QString header() const {
    // The shell's bar is asked first, then the bars of the top page alone, so that a bar on a page
    // beneath is not mistaken for the header. The title bar is the answer only when neither shows.
    AppMobileAppBar* shell = layout()->narrowBar();
    if (shell->isVisible()) return u"shell: "_s + shell->title();
    for (AppMobileAppBar* bar : topPage()->findChildren<AppMobileAppBar*>()) {
      if (bar->isVisible()) return u"page: "_s + bar->title();
    }
    return layout()->titleBar()->isVisible() ? u"title bar"_s : u"none"_s;
  }
  // Looks for the bar in the same order as header(), so both speak of the same one. Under the wide
  // title bar the answer is false.
  bool backShown() const {
    AppMobileAppBar* shell = layout()->narrowBar();
    if (shell->isVisible()) return shell->backButton()->isVisible();
    for (AppMobileAppBar* bar : topPage()->findChildren<AppMobileAppBar*>()) {
      if (bar->isVisible()) return bar->backButton()->isVisible();
    }
    return false;
  }

  // Members are destroyed from the last to the first, so this order also takes the router down
  // before the window and the window before the container.
  RedirectContext context = testing::signedIn();
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<QWidget> root;
  std::unique_ptr<AppRouter> router;
};

// Only the owner gets the administration section, and only the cashier loses "Impuestos". Two
// spellings of each of these roles must give the same menu, and an empty role gets what the
// accountant gets.
TEST_F(MenuPageTest, EverySectionOfTheSidebarByRole) {
  const QString company = u"Empresa: Mi empresa, Impuestos"_s;
  // The reports are for every role.
  const QString management = u"Gestión: Clientes, Inventario, Facturación, Reportes"_s;
  const QString preferences = u"Preferencias: Configuración, Privacidad y seguridad, Ayuda y soporte"_s;
  const QString logout = u": Cerrar sesión"_s;
  const struct {
    QString role;
    QStringList expected;
  } cases[] = {
      {u"OWNER"_s,
       {u"Administración: Usuarios y accesos"_s, company, management, preferences, logout}},
      {u"propietario"_s,
       {u"Administración: Usuarios y accesos"_s, company, management, preferences, logout}},
      {u"ACCOUNTANT"_s, {company, management, preferences, logout}},
      {u"ADMIN"_s, {company, management, preferences, logout}},
      {u"ROLE_CASHIER"_s, {u"Empresa: Mi empresa"_s, management, preferences, logout}},
      {u"cajero"_s, {u"Empresa: Mi empresa"_s, management, preferences, logout}},
      {QString(), {company, management, preferences, logout}},
  };
  // Opened once, before anyone signs in: each row then changes the session under a living menu, so
  // the test also covers the sections being made anew when the role changes.
  openWindow({800, 700});
  for (const auto& row : cases) {
    signIn(row.role);
    QCoreApplication::processEvents();
    EXPECT_EQ(sections(), row.expected) << row.role.toStdString();
  }
}

// The menu is a tab of its own, hence no back button on it. Each row starts from the menu again,
// because the click of the row before left another page on top.
TEST_F(MenuPageTest, EntriesOpenTheirPagesOverTheMenu) {
  signIn(u"OWNER"_s);
  openWindow({800, 700});
  ASSERT_TRUE(menu());
  EXPECT_EQ(header(), u"page: Menú"_s);
  EXPECT_FALSE(backShown());
  EXPECT_FALSE(menu()->appBar()->showsBottomBorder());
  const struct {
    QString label;
    bool grid;
    QString location;
  } cases[] = {
      {u"Usuarios y accesos"_s, false, u"/administration/users"_s},
      {u"Mi empresa"_s, false, u"/my-company"_s},
      {u"Impuestos"_s, false, u"/taxes"_s},
      {u"Clientes"_s, false, u"/customers"_s},
      {u"Categorías"_s, true, u"/categories"_s},
      {u"Productos"_s, true, u"/products"_s},
      {u"Notas de débito"_s, true, u"/debit-notes"_s},
      {u"Guías de remisión"_s, true, u"/remission-guides"_s},
      {u"Configuración"_s, false, u"/settings"_s},
  };
  for (const auto& row : cases) {
    router->go(u"/menu"_s);
    if (row.grid) {
      QAbstractButton* item = gridItem(row.label);
      ASSERT_TRUE(item) << row.label.toStdString();
      if (!item->isVisible()) {
        // The grids open under their entries.
        for (auto* expandable : menu()->findChildren<ExpandableMenuTile*>()) {
          // Only the entry whose grid holds the item is clicked. The visibility check above spares
          // a grid that an earlier row left open.
          if (expandable->grid()->isAncestorOf(item)) click(expandable->header());
        }
      }
      click(item);
    } else {
      click(tile(row.label));
    }
    EXPECT_EQ(router->currentLocation(), row.location) << row.label.toStdString();
  }
}

// The second entry is clicked while the first notice is still up. The wait accepts only a list
// with the second message alone, so two notices together or none do not pass. Neither entry may
// leave the menu.
TEST_F(MenuPageTest, ComingSoonNoticesNeverStack) {
  signIn(u"OWNER"_s);
  openWindow({800, 700});
  click(tile(u"Ayuda y soporte"_s));
  EXPECT_EQ(toasts(), QStringList{u"Ayuda y soporte estará disponible próximamente."_s});
  click(tile(u"Privacidad y seguridad"_s));
  // The first leaves before the second comes.
  EXPECT_TRUE(QTest::qWaitFor([&] { return toasts() == QStringList{u"Privacidad y seguridad estará disponible próximamente."_s}; },
                              3000))
      << toasts().join(u" | "_s).toStdString();
  EXPECT_EQ(router->currentLocation(), u"/menu"_s);
}

// Takes two clicks: the card opens the sheet, and the sheet's header brings out the account rows.
// The animations are finished after each, so the next step meets a settled sheet.
TEST_F(MenuPageTest, TheProfileCardOpensTheAccountSheetWithTheActiveAccount) {
  signIn(u"OWNER"_s);
  openWindow({800, 700});
  click(menu()->profileCard());
  finishAnimations();
  const auto rows = root->findChildren<QPushButton*>(u"AccountsHeader"_s);
  ASSERT_EQ(rows.size(), 1);
  click(rows.first());
  finishAnimations();
  QStringList tenants;
  for (QPushButton* row : root->findChildren<QPushButton*>(u"AccountRow"_s)) tenants << row->property("tenantId").toString();
  EXPECT_EQ(tenants, QStringList{u"tenant-1"_s});
}

// Which header each page has in the narrow shell: the shell's own bar stands
// in for the title bar over pages that have none at that width.
TEST_F(MenuPageTest, TheNarrowPagesHeaders) {
  signIn(u"OWNER"_s, u"Ana López"_s);
  openWindow({800, 700}, u"/dashboard"_s);
  // The width decides as much as the route: "/quotes" has the shell's bar at 800 and its own at
  // 650, while "/my-company" has its own at 800 already. At 1280 the title bar serves.
  const struct {
    int width;
    QString location;
    QString header;
    bool back;
  } cases[] = {
      {1280, u"/dashboard"_s, u"title bar"_s, false},
      {800, u"/dashboard"_s, u"shell: Hola, Ana 👋"_s, false},
      {800, u"/menu"_s, u"page: Menú"_s, false},
      // Opened on their own, the pages outside the tabs go back to the menu.
      {800, u"/my-company"_s, u"page: Mi empresa"_s, true},
      {800, u"/taxes"_s, u"shell: Impuestos"_s, true},
      {800, u"/taxes/"_s + kUuid, u"shell: Impuestos"_s, true},
      {800, u"/quotes"_s, u"shell: Cotizaciones"_s, true},
      {650, u"/quotes"_s, u"page: Cotizaciones"_s, true},
      {650, u"/taxes/"_s + kUuid, u"page: Impuestos"_s, true},
      {650, u"/notifications"_s, u"page: Notificaciones"_s, false},
  };
  for (const auto& row : cases) {
    resize(row.width);
    // A tax's detail is pushed over the list, so there is a page beneath it as when it is opened
    // from there. The other routes replace what was shown.
    if (row.location.startsWith(u"/taxes/"_s)) {
      router->go(u"/taxes"_s);
      router->push(row.location);
    } else {
      router->go(row.location);
    }
    QCoreApplication::processEvents();
    const std::string where = row.location.toStdString() + " @" + std::to_string(row.width);
    EXPECT_EQ(header(), row.header) << where;
    EXPECT_EQ(backShown(), row.back) << where;
  }
}

// Follows one button through three layouts. The comparisons are of pointers, so the very same
// widget has to move between the bars; a copy left in either would fail.
TEST_F(MenuPageTest, PageActionsAndBadgesMoveToTheNarrowBarAndBack) {
  signIn(u"OWNER"_s);
  openWindow({1280, 800}, u"/customers"_s);
  auto* create = new QPushButton(u"Nuevo cliente"_s);
  setPageActions(topPage(), {create});
  EXPECT_EQ(layout()->titleBar()->actions(), QList<QWidget*>{create});

  resize(800);
  AppMobileAppBar* bar = layout()->narrowBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_TRUE(layout()->titleBar()->actions().isEmpty());
  // The page's own action comes first and the slot for the remaining documents after it.
  EXPECT_EQ(bar->actions(), (QList<QWidget*>{create, layout()->narrowRemainingDocumentsSlot()}));
  EXPECT_TRUE(create->isVisible());
  EXPECT_EQ(layout()->contentFrame()->topInset(), AppMobileAppBar::kHeight);  // a list starts below the bar

  router->go(u"/dashboard"_s);  // a home page: the environment, and the large badge on the page instead
  EXPECT_EQ(bar->actions(), QList<QWidget*>{layout()->narrowEnvironmentBadgeSlot()});
  EXPECT_FALSE(create->isVisible());

  // Returns to the page before widening, so the button must come back from a page that was left
  // and then change bars.
  router->go(u"/customers"_s);
  resize(1280);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_TRUE(bar->actions().isEmpty());
  EXPECT_EQ(layout()->titleBar()->actions(), QList<QWidget*>{create});
  EXPECT_TRUE(create->isVisible());
  EXPECT_EQ(layout()->contentFrame()->topInset(), 64);
}

// Makes pictures for a person to look at, and runs only when a folder for them is set.
TEST_F(MenuPageTest, ShotsOfTheMenuAndTheNarrowPages) {
  if (testing::shotsFolder().isEmpty()) GTEST_SKIP() << "TALLORA_SHOTS_DIR not set";
  signIn(u"OWNER"_s);
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    const QString suffix = theme->dark ? u"dark"_s : u"light"_s;
    // Reads root at each call, so it pictures the current window even after openWindow() has
    // replaced it.
    const auto save = [&](const QString& name) {
      QCoreApplication::processEvents();
      testing::saveShot(root.get(), u"shell-"_s + name + u'-' + suffix);
    };
    openWindow({800, 700}, u"/menu"_s, *theme);
    save(u"menu"_s);
    for (auto* expandable : menu()->findChildren<ExpandableMenuTile*>()) click(expandable->header());
    // Larger than the page is long: the scroll bar limits the value to its maximum, which is the
    // end of the menu.
    menu()->findChild<QScrollArea*>()->verticalScrollBar()->setValue(10000);
    save(u"menu-end"_s);
    click(menu()->profileCard());
    finishAnimations();
    save(u"account-sheet"_s);
    for (const QString& location : {u"/dashboard"_s, u"/taxes"_s, u"/my-company"_s}) {
      openWindow({800, 700}, location, *theme);
      QCoreApplication::processEvents();
      // The slash becomes the hyphen after "narrow": "/taxes" in the light theme is saved as
      // "shell-narrow-taxes-light".
      save(u"narrow"_s + QString(location).replace(u'/', u'-'));
    }
    openWindow({1280, 800}, u"/my-company"_s, *theme);
    save(u"company-wide-empty"_s);
  }
}

}  // namespace
}  // namespace tallora
