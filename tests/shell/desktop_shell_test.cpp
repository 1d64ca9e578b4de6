/*
 * Drives the desktop shell through a real router and window, then reads back what the title bar,
 * sidebar, account menu and content frame show. The fixture builds an app container, binds it to a
 * root widget and opens the router in that widget; a test then signs in, navigates and looks the
 * shell up again in the widget tree. Container, window and router are shared fixture state, and a
 * router must not outlive the window it was opened in. Some checks compare widget state, others
 * sample pixels of a grabbed image. Work that Qt defers, such as resizes and deletions, has to be
 * flushed before its effect is checked.
 */
#include "app/router/app_router.h"
#include "app/router/app_routes.h"
#include "core/auth/session_providers.h"
#include "core/permissions/role_visibility.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/auth/presentation/widgets/app_account_menu.h"
#include "features/auth/presentation/widgets/app_account_switcher.h"
#include "platform/dotenv/dot_env.h"
#include "presentation/navigation/sidebar/app_sidebar.h"
#include "presentation/navigation/sidebar/sidebar_node_tile.h"
#include "presentation/navigation/sidebar/sidebar_tree.h"
#include "presentation/shell/adaptive_app_shell.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/shell/desktop_app_layout.h"
#include "presentation/shell/desktop_content_frame.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/emoji_fallback.h"
#include "presentation/title_bar/app_title_bar.h"
#include "presentation/window/desktop_window_buttons.h"
#include "presentation/title_bar/page_actions.h"
#include "presentation/title_bar/title_bar_action.h"
#include "shell_test_support.h"
#include "support/app_container.h"
#include "support/screenshots.h"
#include "support/stored_tokens_session.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFontInfo>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

namespace tallora {
namespace {

using testing::kUuid;

// Objects released with deleteLater() stay alive in a test body, because processEvents() alone
// does not run deferred deletions when no event loop is active. They are sent explicitly first,
// and the second call then handles the events those deletions leave behind.
void settle() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// The router's view in a themed window bound to an app container, signed in
// with a session of the given name and role, as the root view hosts it.
class DesktopShellTest : public ::testing::Test {
 protected:
  // The environment text is loaded before the container is built, so anything that reads the base
  // URL during construction finds it. Each test therefore starts with a light window already open
  // and signs in afterwards.
  void SetUp() override {
    DotEnv::loadFromString(QStringLiteral("API_BASE_URL=http://127.0.0.1:9\n"));
    container = testing::appContainer();
    openWindow(AppTheme::light());
  }
  // Can be called again within a test to replace the window. The old router goes first, while its
  // window still exists; assigning the new root then destroys the old one. Container and theme are
  // attached before the router builds its view inside the root, and the window is shown last at
  // 1280 by 800, wide enough for the sidebar.
  void openWindow(const AppThemeData& theme) {
    router.reset();
    root = std::make_unique<QWidget>();
    ProviderScope::bind(root.get(), container.get());
    AppTheme::apply(root.get(), theme);
    router = testing::routerInWindow(root.get(), context);
    root->resize(1280, 800);
    root->show();
  }
  // Tears down from the dependent to the dependency: router, window, container. Deferred deletions
  // are flushed before the environment is cleared, so none of them carries over into the next
  // test.
  void TearDown() override {
    router.reset();
    root.reset();
    container.reset();
    settle();
    DotEnv::clear();
  }

  // The role takes two paths: the session keeps the string as given, while the redirect context
  // gets its normalized form. The context member is replaced here, so a later openWindow() passes
  // the new one to its router.
  void signIn(const QString& fullName, const QString& role) {
    Session session;
    session.fullName = fullName;
    session.role = role;
    context = testing::signedIn(RoleVisibility::normalize(role));
    tallora::testing::activateWithStoredTokens(*container, session);
  }
  // Searches the tree on each call, so the result stays right after openWindow() has replaced the
  // window. It is null while no shell is in the tree; the helpers below dereference it directly
  // and need a shell route to be open.
  DesktopAppLayout* layout() const {
    auto* shell = root->findChild<AdaptiveAppShell*>();
    return shell ? shell->layout() : nullptr;
  }
  // The account control the app's route table hands to the shell.
  AppAccountSwitcher* accountSwitcher() const { return qobject_cast<AppAccountSwitcher*>(layout()->accountControl()); }
  QString title() const { return layout()->titleBar()->title(); }
  // The last page of the current branch is the one on top. The list must not be empty when this is
  // called.
  QWidget* topPage() const { return router->branchPages(router->currentBranchIndex()).last(); }
  void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center()); }

  // Gives the router opened in SetUp() a signed-in context before a test has called signIn().
  RedirectContext context = testing::signedIn();
  // Declaration order matters: members are destroyed in reverse, so the router goes before the
  // window and the window before the container, the same order TearDown() uses.
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<QWidget> root;
  std::unique_ptr<AppRouter> router;
};

TEST_F(DesktopShellTest, FramesPrivatePagesAndFollowsTheRoute) {
  // The outer spaces and the double inner space are deliberate input. The greeting takes just the
  // first word, "Ana", while the menu shows the name trimmed at both ends with its inner double
  // space kept.
  signIn(QStringLiteral("  Ana  María López "), QStringLiteral("ROLE_CONTADOR"));
  router->go("/dashboard");
  ASSERT_NE(layout(), nullptr);
  EXPECT_EQ(title(), QStringLiteral("Hola, Ana 👋"));
  EXPECT_EQ(accountSwitcher()->menu()->inputs().fullName, QStringLiteral("Ana  María López"));
  EXPECT_EQ(accountSwitcher()->menu()->inputs().roleLabel, QStringLiteral("ACCOUNTANT"));
  SidebarTree* tree = layout()->sidebar()->tree();
  EXPECT_NE(tree->nodeById("analytics"), nullptr);  // an accountant's sidebar
  EXPECT_EQ(tree->nodeById("admin_users"), nullptr);
  EXPECT_TRUE(layout()->titleBar()->environmentBadgeSlot()->isVisible());
  EXPECT_TRUE(layout()->titleBar()->assistantSlot()->isVisible());

  // The click goes through the sidebar tile itself, so location, title and selection are all
  // checked as results of one user action.
  click(tree->nodeById("my_company")->tile());
  EXPECT_EQ(router->currentLocation(), "/my-company");
  EXPECT_EQ(title(), QStringLiteral("Mi empresa"));
  EXPECT_TRUE(tree->nodeById("my_company")->tile()->isSelected());
  EXPECT_FALSE(tree->nodeById("dashboard")->tile()->isSelected());

  router->go("/taxes");  // a list page: content below the bar, no home extras
  EXPECT_EQ(title(), QStringLiteral("Impuestos"));
  EXPECT_EQ(layout()->contentFrame()->topInset(), 64);
  EXPECT_FALSE(layout()->titleBar()->environmentBadgeSlot()->isVisible());
  // A detail pushed over the list keeps the title, but its content starts at inset 0 instead of 64
  // and the sidebar row loses its selection.
  router->push("/taxes/" + kUuid);
  EXPECT_EQ(title(), QStringLiteral("Impuestos"));
  EXPECT_EQ(layout()->contentFrame()->topInset(), 0);
  EXPECT_FALSE(tree->nodeById("taxes")->tile()->isSelected());
}

TEST_F(DesktopShellTest, WithoutANameTheUserIsUsuario) {
  // A name made of spaces counts as no name, so both the greeting and the menu fall back to the
  // same word.
  signIn(QStringLiteral("   "), QStringLiteral("OWNER"));
  router->go("/dashboard");
  EXPECT_EQ(title(), QStringLiteral("Hola, Usuario 👋"));
  EXPECT_EQ(accountSwitcher()->menu()->inputs().fullName, QStringLiteral("Usuario"));
  EXPECT_NE(layout()->sidebar()->tree()->nodeById("admin_users"), nullptr);
}

TEST_F(DesktopShellTest, TheTitleBarShowsTheActionsOfThePageOnTop) {
  signIn(QStringLiteral("Ana"), QStringLiteral("OWNER"));
  router->go("/customers");
  QWidget* list = topPage();
  auto* create = new QPushButton(QStringLiteral("Nuevo cliente"));
  // The actions belong to the page they are set on, and the bar shows those of the page on top.
  // The comparison is by pointer, so the very same button must appear in the bar.
  setPageActions(list, {create});
  EXPECT_EQ(layout()->titleBar()->actions(), QList<QWidget*>{create});
  EXPECT_TRUE(create->isVisible());

  router->push("/customers/" + kUuid);
  auto* edit = new QPushButton(QStringLiteral("Editar"));
  setPageActions(topPage(), {edit});
  EXPECT_EQ(layout()->titleBar()->actions(), QList<QWidget*>{edit});
  EXPECT_FALSE(create->isVisible());

  router->pop();
  EXPECT_TRUE(layout()->titleBar()->actions().isEmpty());  // the detail's entry is not the page on top
  // Right after the pop the bar is empty; the list's own button returns once the pending deletions
  // and events have run.
  settle();
  EXPECT_EQ(layout()->titleBar()->actions(), QList<QWidget*>{create});

  router->go("/invoices/new");  // the point of sale places its pair the same way
  auto* display = new QPushButton(QStringLiteral("Pantalla"));
  setPageActions(topPage(), {display});
  EXPECT_EQ(layout()->titleBar()->actions(), QList<QWidget*>{display});
}

TEST_F(DesktopShellTest, NarrowWindowHidesTheSidebarAndKeepsItsCollapsedState) {
  signIn(QStringLiteral("Ana"), QStringLiteral("OWNER"));
  router->go("/dashboard");
  // Collapses the sidebar first, so that the last check can tell a restored state from a default
  // one.
  click(layout()->titleBar()->sidebarToggle());
  EXPECT_FALSE(layout()->sidebar()->isExpanded());

  // 899 and 900 are the two sides of the breakpoint: at 899 the layout is narrow and the sidebar
  // hidden, at 900 it is wide again and the sidebar is visible but still collapsed.
  root->resize(899, 800);
  QCoreApplication::processEvents();
  EXPECT_TRUE(layout()->isNarrow());
  EXPECT_FALSE(layout()->sidebar()->isVisible());
  root->resize(900, 800);
  QCoreApplication::processEvents();
  EXPECT_FALSE(layout()->isNarrow());
  EXPECT_TRUE(layout()->sidebar()->isVisible());
  EXPECT_FALSE(layout()->sidebar()->isExpanded());
}

// A page that keeps its own header on the wide layout (the product detail)
// starts below the title bar, so its header is never hidden under it; the
// header shows at every width.
TEST_F(DesktopShellTest, APagesOwnHeaderIsNeverHiddenUnderTheTitleBar) {
  signIn(QStringLiteral("Ana"), QStringLiteral("OWNER"));
  router->go("/products/" + kUuid);
  // The widths cover both sides of the 900 breakpoint, with 900 and 899 as its edges.
  for (const int width : {1366, 1100, 900, 899, 420}) {
    root->resize(width, 800);
    QCoreApplication::processEvents();
    AppMobileAppBar* header = nullptr;
    for (AppMobileAppBar* bar : topPage()->findChildren<AppMobileAppBar*>()) {
      if (bar->isVisible()) header = bar;
    }
    ASSERT_TRUE(header) << width;
    const int headerTop = header->mapTo(root.get(), QPoint()).y();
    AppTitleBar* titleBar = layout()->titleBar();
    // Both edges are mapped to root coordinates to be comparable. A hidden title bar counts as
    // ending at 0, so the header then just has to start inside the window.
    const int titleBarBottom = titleBar->isVisible() ? titleBar->mapTo(root.get(), QPoint(0, titleBar->height())).y() : 0;
    EXPECT_GE(headerTop, titleBarBottom) << width;
    EXPECT_FALSE(layout()->narrowBar()->isVisible()) << width;  // one header, the page's own
    // One set of caption buttons: the title bar's, or the header's where it is the top edge.
    const auto* buttons = header->findChild<DesktopWindowButtons*>();
    ASSERT_TRUE(buttons) << width;
    EXPECT_EQ(buttons->isVisible(), !titleBar->isVisible()) << width;
  }
}

TEST_F(DesktopShellTest, ShellInBothThemes) {
  signIn(QStringLiteral("Ana Torres"), QStringLiteral("OWNER"));
  for (const bool dark : {false, true}) {
    const AppThemeData& theme = dark ? AppTheme::dark() : AppTheme::light();
    // Each theme gets a fresh window and router, so the route has to be opened again.
    openWindow(theme);
    router->go("/dashboard");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
    const QImage image = root->grab().toImage();
    testing::saveShot(image, dark ? QStringLiteral("tallora_shell_dark") : QStringLiteral("tallora_shell_light"));
    AppTitleBar* bar = layout()->titleBar();
    // The grabbed image is read in root coordinates, hence the mapping. The point lies 4 pixels
    // below the bar's top edge at mid-width, where the plain page background is expected.
    const QPoint inBar = bar->mapTo(root.get(), QPoint(bar->width() / 2, 4));
    EXPECT_EQ(image.pixelColor(inBar), theme.pageBackground) << dark;
    SidebarNodeTile* home = layout()->sidebar()->tree()->nodeById("dashboard")->tile();
    const QPoint selectionBar = home->mapTo(root.get(), QPoint(5, home->height() / 2));
    EXPECT_EQ(image.pixelColor(selectionBar), AppTheme::accent()) << dark;
  }
}

TEST_F(DesktopShellTest, FollowsAThemeChangeWhileOnScreen) {
  signIn(QStringLiteral("Ana"), QStringLiteral("OWNER"));
  router->go("/dashboard");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
  // The theme is applied to the window already showing, without reopening it, so existing widgets
  // must repaint in the new colours.
  AppTheme::apply(root.get(), AppTheme::dark());
  const QImage image = root->grab().toImage();
  AppTitleBar* bar = layout()->titleBar();
  EXPECT_EQ(image.pixelColor(bar->mapTo(root.get(), QPoint(bar->width() / 2, 4))), AppTheme::dark().pageBackground);
  AppSidebar* sidebar = layout()->sidebar();
  EXPECT_EQ(image.pixelColor(sidebar->mapTo(root.get(), QPoint(20, sidebar->height() / 2))),
            AppTheme::dark().pageBackground);
}

// The greeting's emoji comes from the colour emoji font, found first among the
// fallbacks, while the title keeps its own bold 18 px text font.
TEST_F(DesktopShellTest, TheGreetingDrawsItsEmojiFromTheColourEmojiFont) {
  if (emojiFamily().isEmpty()) GTEST_SKIP() << "no colour emoji font here";
  signIn(QStringLiteral("Ana Torres"), QStringLiteral("OWNER"));
  openWindow(AppTheme::light());
  router->go("/dashboard");
  ASSERT_TRUE(QTest::qWaitForWindowExposed(root.get()));
  auto* title = layout()->titleBar()->findChild<QLabel*>(QStringLiteral("PageTitle"));
  ASSERT_NE(title, nullptr);
  ASSERT_EQ(title->text(), QStringLiteral("Hola, Ana 👋"));
  const QFont font = title->font();
  EXPECT_EQ(font.pixelSize(), 18);
  EXPECT_EQ(font.weight(), QFont::Bold);
  // Index 0 is the text family and index 1 the first fallback. value() yields an empty string for
  // a shorter list, so the check fails instead of reading out of range.
  EXPECT_EQ(font.families().value(1), emojiFamily());

  QTextLayout layout(title->text(), font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  // Only the hand is drawn with the emoji font: the letters and the spaces
  // (which the emoji font also has, as wide as an emoji) keep the text font.
  QStringList drawnWith;
  // Each run is recorded as its family and glyph count. "Hola, Ana 👋" should give ten glyphs in
  // the text font (five for "Hola,", three for "Ana", two spaces) and one in the emoji font,
  // although the emoji takes two UTF-16 units.
  for (const QGlyphRun& run : layout.glyphRuns()) {
    drawnWith.append(run.rawFont().familyName() + QStringLiteral(" ×%1").arg(run.glyphIndexes().size()));
  }
  // The text font must resolve to a different family, or the two counts below would not tell the
  // fonts apart.
  EXPECT_NE(QFontInfo(font).family(), emojiFamily());
  EXPECT_TRUE(drawnWith.contains(emojiFamily() + QStringLiteral(" ×1"))) << drawnWith.join(", ").toStdString();
  EXPECT_TRUE(drawnWith.contains(QFontInfo(font).family() + QStringLiteral(" ×10"))) << drawnWith.join(", ").toStdString();
}

}  // namespace
}  // namespace tallora
