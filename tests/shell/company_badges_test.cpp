/*
 * Tests how a company's remaining documents and its environment are turned into text and colour,
 * and then how the shell shows them. The first two tests call the summary and environment
 * functions directly with tables of cases. The others open the real shell over a sandbox company:
 * a test prepares the sandbox, signs in, loads the company through a notifier shared with the
 * container, and opens a window whose badges follow that notifier. Time in the notifier comes from
 * the fixture's clock, so a timeout is reached by advancing the clock and not by waiting.
 */
#include "app/router/app_router.h"
#include "app/router/app_routes.h"
#include "core/auth/session_providers.h"
#include "core/permissions/role_visibility.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "features/taxpayer/presentation/state/remaining_documents_summary.h"
#include "features/taxpayer/presentation/state/taxpayer_environment.h"
#include "features/taxpayer/presentation/widgets/remaining_documents_badge.h"
#include "features/taxpayer/presentation/widgets/taxpayer_environment_badge.h"
#include "presentation/navigation/sidebar/app_sidebar.h"
#include "presentation/shell/adaptive_app_shell.h"
#include "presentation/shell/app_mobile_app_bar.h"
#include "presentation/shell/desktop_app_layout.h"
#include "presentation/theme/app_theme.h"
#include "presentation/title_bar/app_title_bar.h"
#include "presentation/title_bar/title_bar_action.h"
#include "presentation/widgets/app_toast_content.h"
#include "shell_test_support.h"
#include "support/app_container.h"
#include "taxpayer/taxpayer_fixture.h"
#include "support/screenshots.h"
#include "support/wait_for.h"
#include "support/stored_tokens_session.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace tallora {
namespace {

using Level = RemainingDocumentsSummary::Level;
using Icon = RemainingDocumentsSummary::Icon;
using sandbox::SandboxTaxpayers;
using testing::awaitTask;

// Sets the three fields the summary is tested on and leaves the rest at their defaults. The
// remaining count is text, as it can arrive with spaces or as something that is no number.
Taxpayer company(std::optional<QString> remaining, std::optional<qint64> limit, bool unlimited = false) {
  Taxpayer taxpayer;
  taxpayer.remainingDocs = std::move(remaining);
  taxpayer.documentLimit = limit;
  taxpayer.unlimitedDocuments = unlimited;
  return taxpayer;
}

// Two scales are at work. The ring and tile go by the count alone, the card by the share of the
// limit, so 15 of 100 is blue on the ring and amber on the card.
TEST(RemainingDocumentsSummary, ColoursByCountAndByShareOfTheLimit) {
  struct Case {
    const char* name;
    Taxpayer taxpayer;
    Level count;  // ring and tile
    Level card;
    Icon icon;
    // Empty where no share can be worked out: without a limit, with a limit of 0, or when
    // documents are unlimited.
    std::optional<int> percent;
    QString wideStatus, narrowStatus;
  };
  // The cases sit on both sides of the card's limits: 5 percent is red, 6 and 20 are amber, 21 is
  // blue. 41 of 200 is 20.5 percent and is shown as 21, while 120 of 100 is capped at 100. A count
  // of -1 means unlimited even though a limit is given.
  const Case cases[] = {
      {"7 of 100", company(u" 7 "_s, 100), Level::amber, Level::amber, Icon::document, 7, u"PELIGRO"_s, u"BAJO"_s},
      {"15 of 100", company(u"15"_s, 100), Level::blue, Level::amber, Icon::document, 15, u"PELIGRO"_s, u"BAJO"_s},
      {"0 of 100", company(u"0"_s, 100), Level::red, Level::red, Icon::error, 0, u"CRÍTICO"_s, u"CRÍTICO"_s},
      {"0 without limit", company(u"0"_s, std::nullopt), Level::red, Level::blue, Icon::error, std::nullopt,
       u"DISPONIBLE"_s, u"OK"_s},
      {"-1", company(u"-1"_s, 100), Level::green, Level::green, Icon::infinity, std::nullopt, u"SIN LÍMITE"_s, u"∞"_s},
      {"unlimited flag", company(u"40"_s, 100, true), Level::green, Level::green, Icon::infinity, std::nullopt,
       u"SIN LÍMITE"_s, u"∞"_s},
      {"120 of 100", company(u"120"_s, 100), Level::blue, Level::blue, Icon::document, 100, u"DISPONIBLE"_s, u"OK"_s},
      {"limit 0", company(u"5"_s, 0), Level::amber, Level::blue, Icon::document, std::nullopt, u"DISPONIBLE"_s, u"OK"_s},
      {"21 %", company(u"21"_s, 100), Level::blue, Level::blue, Icon::document, 21, u"DISPONIBLE"_s, u"OK"_s},
      {"20 %", company(u"20"_s, 100), Level::blue, Level::amber, Icon::document, 20, u"PELIGRO"_s, u"BAJO"_s},
      {"6 %", company(u"6"_s, 100), Level::amber, Level::amber, Icon::document, 6, u"PELIGRO"_s, u"BAJO"_s},
      {"5 %", company(u"5"_s, 100), Level::amber, Level::red, Icon::document, 5, u"CRÍTICO"_s, u"CRÍTICO"_s},
      {"half rounds up", company(u"41"_s, 200), Level::blue, Level::blue, Icon::document, 21, u"DISPONIBLE"_s, u"OK"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto summary = RemainingDocumentsSummary::of(c.taxpayer);
    // A fatal check, since the lines below read through the optional.
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->countLevel, c.count);
    EXPECT_EQ(summary->level, c.card);
    EXPECT_EQ(summary->icon, c.icon);
    EXPECT_EQ(summary->percent, c.percent);
    EXPECT_EQ(summary->cardStatus(false), c.wideStatus);
    EXPECT_EQ(summary->cardStatus(true), c.narrowStatus);
  }

  const auto seven = RemainingDocumentsSummary::of(company(u" 7 "_s, 100));
  EXPECT_EQ(seven->tooltip(), u"7 de 100 comprobantes disponibles · 7%"_s);
  const auto over = RemainingDocumentsSummary::of(company(u"120"_s, 100));
  // The cap applies to the ratio, which must not exceed a full ring; the text still gives the true
  // count of 120.
  EXPECT_DOUBLE_EQ(*over->ratio, 1.0);
  EXPECT_EQ(over->countText(), u"120 de 100"_s);
  // With a limit of 0 the ratio is left out, as there is nothing to divide by.
  EXPECT_FALSE(RemainingDocumentsSummary::of(company(u"5"_s, 0))->ratio);
  // A missing limit is shown as a dash, and the percentage is dropped from the tooltip.
  EXPECT_EQ(RemainingDocumentsSummary::of(company(u"0"_s, std::nullopt))->tooltip(),
            u"0 de - comprobantes disponibles"_s);
  EXPECT_EQ(RemainingDocumentsSummary::of(company(u"-1"_s, 100))->tooltip(), u"Disponibilidad de emisión sin límite"_s);

  // Text that is not a whole number, or no value at all, gives no summary, so a caller has to be
  // ready to show nothing.
  for (const auto& unusable : {std::optional<QString>(u"7.5"_s), std::optional<QString>(u""_s),
                               std::optional<QString>(u"siete"_s), std::optional<QString>()}) {
    EXPECT_FALSE(RemainingDocumentsSummary::of(company(unusable, 100)));
  }
  EXPECT_FALSE(RemainingDocumentsSummary::of(std::nullopt));
}

// The environments other than production share the current name "Pruebas" and offer the switch to
// production, even where their label and colour differ. A name without a label of its own, such as
// staging, is shown in capitals and in grey.
TEST(TaxpayerEnvironment, NamesEachEnvironmentAndItsSwitch) {
  struct Case {
    QString raw, label;
    TaxpayerEnvironment::Tone tone;
    QString current, switchTitle;
  };
  const Case cases[] = {
      {u" prod "_s, u"PRODUCCIÓN"_s, TaxpayerEnvironment::Tone::green, u"Producción"_s, u"Cambiar a ambiente de pruebas"_s},
      {u"PRODUCTION"_s, u"PRODUCCIÓN"_s, TaxpayerEnvironment::Tone::green, u"Producción"_s,
       u"Cambiar a ambiente de pruebas"_s},
      {u"test"_s, u"PRUEBAS"_s, TaxpayerEnvironment::Tone::orange, u"Pruebas"_s, u"Cambiar a producción"_s},
      {u"development"_s, u"DESARROLLO"_s, TaxpayerEnvironment::Tone::blue, u"Pruebas"_s, u"Cambiar a producción"_s},
      {u" staging "_s, u"STAGING"_s, TaxpayerEnvironment::Tone::grey, u"Pruebas"_s, u"Cambiar a producción"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw.toStdString());
    // The raw text goes through normalize once, and the other functions are given its result.
    // Spaces and letter case are settled there, so " prod " and "PRODUCTION" end up with the same
    // label.
    const QString normalized = TaxpayerEnvironment::normalize(c.raw);
    EXPECT_EQ(TaxpayerEnvironment::label(normalized), c.label);
    EXPECT_EQ(TaxpayerEnvironment::tone(normalized), c.tone);
    EXPECT_EQ(TaxpayerEnvironment::currentName(normalized), c.current);
    EXPECT_EQ(TaxpayerEnvironment::switchTitle(normalized), c.switchTitle);
  }
}

// The main window's shell over the sandbox's demo company, with the taxpayer
// notifier on the test's clock.
class CompanyBadgesTest : public testing::TaxpayerFixture {
 protected:
  // The base fixture comes first, as it provides the use cases, the clock and the storage used
  // here. The notifier is made by the test and handed to the container, so a test can drive the
  // same object that the badges watch.
  void SetUp() override {
    TaxpayerFixture::SetUp();
    shared = std::make_shared<TaxpayerNotifier>(useCases(), clock);
    // Signed in with the fixture's token, so the dashboard loads its figures.
    container = testing::appContainer(storage);
    // The lambda keeps its own reference to the notifier, which therefore lives at least as long
    // as the override.
    container->overrideProvider(taxpayerProvider, [notifier = shared](Ref&) { return notifier; });
  }
  // Taken down from the user to the used: the router works inside the window, the window's widgets
  // are bound to the container, and the container holds the notifier. The notifier runs on the
  // base fixture's clock, so the base is torn down last.
  void TearDown() override {
    router.reset();
    root.reset();
    container.reset();
    shared.reset();
    // Runs the deletions still queued by deleteLater while the base fixture is still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TaxpayerFixture::TearDown();
  }

  // The role goes two ways: as given into the container's session, and normalized into the context
  // that openWindow passes to the router. It can also be called with a window open, to change the
  // role under it.
  void signInAs(const QString& role) {
    Session session;
    session.fullName = u"Ana María López"_s;
    session.role = role;
    session.tenantId = SandboxTaxpayers::kDemoTenantId;
    context = testing::signedIn(RoleVisibility::normalize(role));
    tallora::testing::activateWithStoredTokens(*container, session);
  }
  // Loads through the shared notifier, so values meant for the company must be in the sandbox
  // before this call.
  void loadCompany() {
    awaitTask(shared->initialize(token, SandboxTaxpayers::kDemoTenantId));
    ASSERT_TRUE(shared->hasValidTaxpayer());
  }
  // The old router goes before the window it works in is replaced. Container and theme are set on
  // the new window before the router builds pages in it, so the pages find both from the start. It
  // ends on the dashboard, from where tests move on.
  void openWindow(const AppThemeData& theme = AppTheme::light(), QSize size = {1280, 800}) {
    router.reset();
    root = std::make_unique<QWidget>();
    ProviderScope::bind(root.get(), container.get());
    AppTheme::apply(root.get(), theme);
    router = testing::routerInWindow(root.get(), context);
    root->resize(size);
    root->show();
    router->go("/dashboard");
  }
  // Looked up on each call and not kept, because openWindow replaces the whole window. It needs an
  // open window, as the shell is used without a null check.
  DesktopAppLayout* layout() const { return root->findChild<AdaptiveAppShell*>()->layout(); }
  // Searches the title bar's slot alone, since the narrow bar holds a badge of the same type and a
  // search of the whole window could return that one.
  TaxpayerEnvironmentBadge* environmentBadge() const {
    return layout()->environmentBadgeSlot()->findChild<TaxpayerEnvironmentBadge*>();
  }
  RemainingDocumentsBadge* remainingBadge() const {
    return layout()->remainingDocumentsSlot()->findChild<RemainingDocumentsBadge*>();
  }

  std::shared_ptr<TaxpayerNotifier> shared;
  // Signed in by default and replaced by signInAs; a role set after openWindow does not build a
  // new router.
  RedirectContext context = testing::signedIn();
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<QWidget> root;
  std::unique_ptr<AppRouter> router;
};

TEST_F(CompanyBadgesTest, TheShellShowsBothBadgesWhereTheyBelong) {
  // Set in the sandbox ahead of loadCompany, which fetches them. 7 of 100 gives the "7%" expected
  // in the tooltip below.
  taxpayers->setTaxpayerField(SandboxTaxpayers::kDemoTenantId, u"remainingDocs"_s, u"7"_s);
  taxpayers->setTaxpayerField(SandboxTaxpayers::kDemoTenantId, u"documentLimit"_s, 100);
  signInAs(u"OWNER"_s);
  loadCompany();
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    openWindow(*theme);
    router->go("/my-company");
    QCoreApplication::processEvents();
    ASSERT_NE(environmentBadge(), nullptr);
    ASSERT_NE(remainingBadge(), nullptr);
    EXPECT_TRUE(environmentBadge()->isVisible());
    EXPECT_EQ(environmentBadge()->environment(), u"TEST"_s);
    EXPECT_TRUE(remainingBadge()->isVisible());
    // With the sidebar open the badge has its wide form; collapsing the sidebar further down
    // switches it to the compact ring.
    EXPECT_FALSE(remainingBadge()->inputs().compact);
    EXPECT_EQ(remainingBadge()->toolTip(), u"7 de 100 comprobantes disponibles · 7%"_s);
    QCoreApplication::processEvents();

    testing::saveShot(root.get(), theme->dark ? u"main_window_badges_dark"_s : u"main_window_badges_light"_s);
  }

  layout()->titleBar()->sidebarToggle()->click();  // collapsed: the ring
  EXPECT_TRUE(remainingBadge()->inputs().compact);
  // The mode changes with the click itself, but the size is polled because it may settle later.
  EXPECT_TRUE(testing::waitFor([&] { return remainingBadge()->size() == QSize(40, 40); }));
  layout()->titleBar()->sidebarToggle()->click();
  EXPECT_FALSE(remainingBadge()->inputs().compact);

  router->go("/dashboard");  // the dashboard shows its own card
  // The slot is hidden as a whole, so the sidebar keeps no gap where the badge was.
  EXPECT_FALSE(layout()->remainingDocumentsSlot()->isVisible());
  EXPECT_TRUE(environmentBadge()->isVisible());
  router->go("/taxes");
  EXPECT_FALSE(environmentBadge()->isVisible());
}

// Without the sidebar and the title bar, the narrow bar carries the badges:
// the ring on every page but the dashboard (which shows the large card), the
// environment on the home pages.
TEST_F(CompanyBadgesTest, TheNarrowShellShowsBothBadges) {
  taxpayers->setTaxpayerField(SandboxTaxpayers::kDemoTenantId, u"remainingDocs"_s, u"7"_s);
  taxpayers->setTaxpayerField(SandboxTaxpayers::kDemoTenantId, u"documentLimit"_s, 100);
  signInAs(u"OWNER"_s);
  loadCompany();
  for (const AppThemeData* theme : {&AppTheme::light(), &AppTheme::dark()}) {
    // 800 wide is narrow enough for the shell to swap the sidebar and title bar for its narrow
    // bar.
    openWindow(*theme, {800, 700});
    // Lets pending layout and paint events run before the picture is taken. On the dark pass
    // "narrow-customers" is saved as "shell-narrow-customers-dark".
    const auto shot = [&](const QString& name) {
      QCoreApplication::processEvents();
      testing::saveShot(root.get(), u"shell-"_s + name + (theme->dark ? u"-dark"_s : u"-light"_s));
    };
    // The narrow bar has slots and badges of its own. They exist whether or not the page shows
    // them, so the pointers are taken once and visibility is checked page by page.
    auto* narrowEnvironment = layout()->narrowEnvironmentBadgeSlot()->findChild<TaxpayerEnvironmentBadge*>();
    auto* narrowRemaining = layout()->narrowRemainingDocumentsSlot()->findChild<RemainingDocumentsBadge*>();
    ASSERT_TRUE(narrowEnvironment && narrowRemaining);
    QCoreApplication::processEvents();
    EXPECT_TRUE(narrowEnvironment->isVisible());
    EXPECT_EQ(narrowEnvironment->environment(), u"TEST"_s);
    EXPECT_FALSE(narrowRemaining->isVisible());
    // The dashboard's full card comes with its figures.
    RemainingDocumentsBadge* card = nullptr;
    // The card is built once the dashboard's figures are in, so the search is repeated until it
    // turns up. The ring has the same type, which is why the badge is picked by its fullCard input
    // and not by its class.
    ASSERT_TRUE(testing::waitFor([&] {
      for (auto* badge : root->findChildren<RemainingDocumentsBadge*>()) {
        if (badge->inputs().fullCard) card = badge;
      }
      return card != nullptr;
    }));
    EXPECT_TRUE(card->isVisible());
    shot(u"narrow-badges-dashboard"_s);

    router->go("/taxes");
    QCoreApplication::processEvents();
    EXPECT_TRUE(narrowRemaining->isVisible());
    EXPECT_TRUE(narrowRemaining->inputs().compact);
    EXPECT_EQ(narrowRemaining->toolTip(), u"7 de 100 comprobantes disponibles · 7%"_s);
    EXPECT_FALSE(narrowEnvironment->isVisible());
    shot(u"narrow-badges-taxes"_s);
    router->go("/customers");  // a list page's own actions, beside the ring
    QCoreApplication::processEvents();
    shot(u"narrow-customers"_s);

    router->go("/my-company");  // the company page's own bar, with the environment in its rows
    QCoreApplication::processEvents();
    EXPECT_FALSE(layout()->narrowBar()->isVisible());
    shot(u"narrow-company"_s);
    root->resize(1280, 800);
    // Widening the window with the company page open swaps that page's layout, which is recognised
    // by its object name. The next pass starts again from a new narrow window.
    ASSERT_TRUE(testing::waitFor([&] { return root->findChild<QWidget*>(u"TaxpayerCompanyDesktopLayout"_s) != nullptr; }));
    QCoreApplication::processEvents();
    shot(u"company-wide"_s);
  }
}

TEST_F(CompanyBadgesTest, OnlyAnOwnerGetsTheEnvironmentMenu) {
  loadCompany();
  struct Case {
    QString role;
    bool menu;
  };
  // The role is matched after trimming and without regard to case, so " owner " counts. Words that
  // merely look like it, such as PROPIETARIO or ROLE_OWNER, do not.
  const Case cases[] = {{u"OWNER"_s, true},      {u" owner "_s, true},     {u"ADMIN"_s, false},
                        {u"ACCOUNTANT"_s, false}, {u"CASHIER"_s, false},    {u"PROPIETARIO"_s, false},
                        {u"ROLE_OWNER"_s, false}};
  // The window is opened once. The loop then signs in with other roles under it, so the badge has
  // to follow the session without being built again.
  signInAs(u"OWNER"_s);
  openWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role.toStdString());
    signInAs(c.role);
    TaxpayerEnvironmentBadge* badge = environmentBadge();
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->isInteractive(), c.menu);
    // Asked for a menu directly, the badge returns null to a role without one, so the rule does
    // not rest on the click handling alone.
    EXPECT_EQ(badge->buildMenu() != nullptr, c.menu);
    EXPECT_EQ(badge->toolTip(), c.menu ? u"Administrar ambiente"_s : QString());
  }
}

TEST_F(CompanyBadgesTest, AnUnconfirmedSwitchTellsTheOwnerAfterEightSeconds) {
  signInAs(u"OWNER"_s);
  loadCompany();
  openWindow();
  TaxpayerEnvironmentBadge* badge = environmentBadge();
  ASSERT_TRUE(badge->isInteractive());
  // Builds the menu without popping it up, so its action can be triggered from code and no open
  // menu blocks the test.
  QMenu* menu = badge->buildMenu();
  ASSERT_NE(menu, nullptr);
  QAction* change = menu->findChild<QAction*>(u"SwitchEnvironmentAction"_s);
  ASSERT_NE(change, nullptr);
  EXPECT_EQ(change->text(), u"Cambiar a producción"_s);

  // The sandbox now takes the request without changing the environment, so the confirmation the
  // notifier waits for does not come.
  taxpayers->setIgnoresEnvironmentSwitch(true);
  change->trigger();
  // The clock may be advanced only once the eight second delay is pending on it. Advanced earlier,
  // it would pass before the delay was set, and the timeout would then not be reached.
  const bool waiting = testing::waitFor([&] { return clock.pendingDelays().contains(8000ms); });
  // On failure the notifier's state and the number of switch requests tell whether the request was
  // never sent or the wait never began.
  ASSERT_TRUE(waiting) << shared->state().toString().toStdString() << " hits "
                       << sandbox->hits(u"PATCH /taxpayer/environment/switch"_s);
  EXPECT_TRUE(badge->isSwitching());
  EXPECT_FALSE(badge->isEnabled());
  EXPECT_EQ(badge->toolTip(), u"Cambiando ambiente..."_s);
  EXPECT_EQ(badge->buildMenu(), nullptr);  // no second switch while one runs
  EXPECT_TRUE(root->findChildren<AppToastContent*>().isEmpty());

  // Moves the test's clock to the very end of the delay; the notice is then polled, since it is
  // shown by code that still has to run.
  clock.advance(8s);
  ASSERT_TRUE(testing::waitFor([&] { return !root->findChildren<AppToastContent*>().isEmpty(); }));
  EXPECT_EQ(root->findChildren<AppToastContent*>().first()->message(),
            u"El backend no confirmó el ambiente esperado PRODUCTION."_s);
  // Giving up releases the badge and leaves the old environment in place, so the switch can be
  // tried again, as happens next.
  EXPECT_FALSE(badge->isSwitching());
  EXPECT_EQ(badge->environment(), u"TEST"_s);

  // Confirmed by the server's event: the pill follows, and no notice.
  taxpayers->setIgnoresEnvironmentSwitch(false);
  // The confirmation arrives as an event from the server, so the subscription has to be there
  // before the switch is triggered, or the event would be missed.
  ASSERT_TRUE(subscribedTo(SandboxTaxpayers::kDemoRuc));
  // The notice from the failed attempt may still be on screen, so the count is compared before and
  // after instead of being expected to be zero.
  QList<AppToastContent*> before = root->findChildren<AppToastContent*>();
  badge->buildMenu()->findChild<QAction*>(u"SwitchEnvironmentAction"_s)->trigger();
  // Both conditions are needed: the new environment must be shown and the switching state must
  // have ended, or the count of notices would be taken too early.
  ASSERT_TRUE(testing::waitFor([&] { return badge->environment() == u"PRODUCTION"_s && !badge->isSwitching(); }));
  EXPECT_EQ(root->findChildren<AppToastContent*>().size(), before.size());
}

}  // namespace
}  // namespace tallora
