// The account switcher in the real app: the list it hands to the menu and the
// switch to a saved company account, against the sandbox.
#include "app/app.h"
#include "app/router/app_router.h"
#include "core/auth/session_notifier.h"
#include "core/auth/session_providers.h"
#include "core/security/biometric_service.h"
#include "features/auth/presentation/widgets/app_account_menu.h"
#include "features/auth/presentation/widgets/app_account_switcher.h"
#include "features/auth/data/datasources/auth_remote_data_source.h"
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "presentation/theme/theme_mode_notifier.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "qt_printers.h"
#include "sandbox_api/taxpayer_routes.h"
#include "signin_fixture.h"
#include "support/app_container.h"
#include "support/sandbox_sessions.h"
#include "widget_helpers.h"
#include "support/screenshots.h"
#include "support/wait_for.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::waitFor;
using sandbox::SandboxTaxpayers;
using testing::awaitTask;

// Local authentication cannot run here: this one is absent and counts the questions.
class AbsentBiometrics final : public BiometricService {
 public:
  // Counts the question before answering no, so a test can tell whether a switch got as far as
  // asking about biometrics.
  QCoro::Task<bool> isAvailable() override {
    ++questions;
    co_return false;
  }
  // Doesn't count, so questions stands for availability checks alone.
  QCoro::Task<BiometricFailure> authenticate(QString) override { co_return BiometricFailure::none; }
  int questions = 0;
};

Session tenantSession(const QString& tenant, const QString& name = {}) {
  Session session;
  session.tenantId = tenant;
  session.fullName = name;
  return session;
}

QStringList tenantsOf(const QList<Session>& accounts) {
  QStringList tenants;
  for (const Session& session : accounts) tenants << session.tenantId;
  return tenants;
}

TEST(AccountSwitcherListTest, OneEntryPerTenantWithTheActiveSessionInItsPlace) {
  // Tenants are compared without surrounding blanks, so " B " and "B" are one tenant and the first
  // of them holds the place.
  const QList<Session> saved{tenantSession("A", "primera A"), tenantSession(" B ", "B con blancos"),
                             tenantSession("B", "B repetida"), tenantSession("C")};
  const auto activeB = tenantSession("B", "B activa");
  const auto list = AppAccountSwitcher::accountList(saved, activeB);
  EXPECT_EQ(tenantsOf(list), (QStringList{"A", "B", "C"}));
  // The active session replaces the saved entry where it stood, so the list shows its data, not
  // the older "B con blancos".
  EXPECT_EQ(list[1].fullName, "B activa");

  // An active tenant that isn't saved goes to the end. The first of the two B entries stays, with
  // its id untouched: comparing ignores the blanks, but the result keeps them.
  EXPECT_EQ(tenantsOf(AppAccountSwitcher::accountList(saved, tenantSession("D"))), (QStringList{"A", " B ", "C", "D"}));
  // An active session with a blank tenant id adds no entry.
  EXPECT_EQ(tenantsOf(AppAccountSwitcher::accountList(saved, tenantSession("  "))), (QStringList{"A", " B ", "C"}));
  EXPECT_EQ(AppAccountSwitcher::accountList({}, std::nullopt).size(), 0);
}

// Starts the whole app signed in as the demo user, with three saved accounts: the active one, a
// second whose company loads, and a third whose company the sandbox doesn't know. The switcher
// under test is a separate instance laid over the app. Tests pick a row with choose() and then
// wait for the outcome, because a switch goes on after the click has returned.
class AccountSwitcherTest : public testing::SigninFixture {
 protected:
  void SetUp() override {
    // Comes first: the sandbox and the storage used below belong to the base fixture.
    SigninFixture::SetUp();
    // The demo company is fully configured: a signed-in start ends on the dashboard.
    companies = SandboxTaxpayers::of(*sandbox);
    const QString tenant = SandboxTaxpayers::kDemoTenantId;
    companies->setTaxpayerField(tenant, QStringLiteral("hasSignature"), true);
    companies->setTaxpayerField(tenant, QStringLiteral("hasLogo"), true);
    companies->setTaxpayerField(tenant, QStringLiteral("configurate"), false);

    const auto sessions = std::make_shared<SessionServiceImpl>(storage);
    second = testing::sandboxSession(*sandbox, "u-2", SandboxTaxpayers::kUnsyncedTenantId, "Segunda Empresa");
    unknown = testing::sandboxSession(*sandbox, "u-3", "tenant-desconocido", "Empresa Desconocida");
    active = testing::sandboxSession(*sandbox, demo().userId, demo().tenantId, demo().fullName);
    // Older accounts are saved before the common three, so they end up behind them in the saved
    // list.
    for (const Session& saved : moreSaved()) awaitTask(sessions->saveSession(saved));
    // The order matters. The session saved last is the current one, so the app starts as the demo
    // user, and the saved list comes back newest first: demo, second, unknown. Tests below compare
    // against that order.
    for (const Session& saved : {unknown, second, active}) awaitTask(sessions->saveSession(saved));

    container = testing::appContainer(storage);
    // Set before the app is built on this container. The lambda returns the fixture's own object,
    // so the count a test reads is the one the app raised.
    container->overrideProvider(biometricServiceProvider,
                                [this](Ref&) -> std::shared_ptr<BiometricService> { return biometrics; });
    app = std::make_unique<App>(container.get());
    app->resize(1280, 800);
    app->show();
    QApplication::setActiveWindow(app.get());
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // against an app that never reached the dashboard.
    ASSERT_TRUE(waitFor([&] { return location() == "/dashboard"; })) << location().toStdString();

    // The app is its parent and deletes it, so this pointer is valid only until app.reset().
    switcher = new AppAccountSwitcher(demo().fullName, "OWNER", true, {}, app.get());
    switcher->setGeometry(12, 736, 232, 52);
    switcher->show();
    switcher->raise();
    // The saved accounts reach the menu some time after it is created, and a click before that
    // would miss rows. The expected number is 3 here and 4 in the fixture that adds one older
    // account.
    ASSERT_TRUE(waitFor([&] { return switcher->menu()->inputs().accounts.size() == 3 + moreSaved().size(); }));
  }
  // Saved accounts of one test, older than the three every test has.
  virtual QList<Session> moreSaved() { return {}; }
  void TearDown() override {
    // The app holds a plain pointer to the container, so it has to go first. The base fixture goes
    // last, because both use its storage.
    app.reset();
    container.reset();
    SigninFixture::TearDown();
  }

  QString location() const { return app->router()->currentLocation(); }
  std::shared_ptr<SessionNotifier> session() { return container->read(sessionProvider); }
  QStringList savedTenants() {
    // Reads through the service each time, so the result shows what is stored and not what the
    // menu last displayed.
    return tenantsOf(awaitTask(container->read(sessionServiceProvider)->getSavedSessions()));
  }
  // An empty string stands for no stored tenant.
  QString storedTenant() { return awaitTask(storage->getTenantId()).value_or(QString()); }
  // Opens the menu, unfolds the saved accounts and clicks the row of `tenant`.
  void choose(const QString& tenant, const QString& screenshot = {}) {
    // Returns right after the click on the row, with the switch possibly still running. The
    // assertions in here leave only this helper, so a caller goes on after a failure.
    QTest::mouseClick(switcher->findChild<QPushButton*>("AccountMenuButton"), Qt::LeftButton);
    testing::finishAnimations(app.get());
    AccountDropdown* panel = switcher->menu()->panel();
    // The panel is there only while the menu is open, so this also checks that the first click
    // opened it.
    ASSERT_TRUE(panel);
    QTest::mouseClick(panel->findChild<QPushButton*>("AccountsHeader"), Qt::LeftButton);
    QApplication::processEvents();
    if (!screenshot.isEmpty()) {
      testing::finishAnimations(app.get());
      testing::saveShot(app.get(), screenshot);
    }
    for (QPushButton* row : panel->findChildren<QPushButton*>("AccountRow")) {
      // Rows are matched by the tenant id they carry, which stays clear even when two accounts
      // show the same title.
      if (row->property("tenantId").toString() == tenant) {
        QTest::mouseClick(row, Qt::LeftButton);
        return;
      }
    }
    FAIL() << "no row for " << tenant.toStdString();
  }

  // Not owned: it comes from the sandbox.
  SandboxTaxpayers* companies = nullptr;
  std::shared_ptr<AbsentBiometrics> biometrics = std::make_shared<AbsentBiometrics>();
  Session active;
  Session second;
  Session unknown;
  // Declared before app, so that the app is destroyed first even without TearDown.
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<App> app;
  AppAccountSwitcher* switcher = nullptr;
};

TEST_F(AccountSwitcherTest, ASwitchWhoseCompanyLoadsActivatesTheAccount) {
  // Kept for the comparison after the switch, which expects another object and not the old one
  // with new data.
  const auto before = container->read(taxpayerProvider);
  choose(SandboxTaxpayers::kUnsyncedTenantId, "tallora_account_switcher");
  ASSERT_TRUE(waitFor([&] { return session()->state().session->tenantId == SandboxTaxpayers::kUnsyncedTenantId; }));
  // One question, answered with no, and the switch still goes through: a device without biometrics
  // doesn't block it.
  EXPECT_EQ(biometrics->questions, 1);
  EXPECT_TRUE(session()->state().isAuthenticated);
  EXPECT_FALSE(session()->state().isSwitchingAccount);
  // The stored tenant follows the session, so the next start would open the chosen account.
  EXPECT_EQ(storedTenant(), SandboxTaxpayers::kUnsyncedTenantId);
  // The company loaded under the staged account is the one the app keeps.
  const auto taxpayer = container->read(taxpayerProvider);
  EXPECT_NE(taxpayer, before);
  ASSERT_TRUE(taxpayer->state().taxpayer);
  EXPECT_EQ(taxpayer->state().taxpayer->ruc, SandboxTaxpayers::kUnsyncedRuc);
  // That company still needs its signature and logo: the redirect rules open the configuration.
  EXPECT_TRUE(waitFor([&] { return location() == "/configuration"; })) << location().toStdString();
  // A switch only changes which account is active; the one left behind stays saved, so there are
  // still three.
  EXPECT_EQ(savedTenants().size(), 3);
  // The menu takes over the new tenant on its own, later than the session, hence the wait.
  EXPECT_TRUE(waitFor([&] { return switcher->menu()->inputs().currentTenantId == SandboxTaxpayers::kUnsyncedTenantId; }));
}

TEST_F(AccountSwitcherTest, ASwitchWhoseCompanyFailsKeepsThePreviousAccountAndForgetsTheChosenOne) {
  // The sandbox has no company for this tenant, so loading it fails after the switch has begun.
  choose("tenant-desconocido");
  ASSERT_TRUE(waitFor([&] { return !testing::toastText(app.get()).isEmpty(); }));
  EXPECT_EQ(testing::toastText(app.get()),
            "No se pudo abrir la empresa de esta cuenta: El SRI no tiene registrado este contribuyente. La cuenta se "
            "quitó de tus cuentas guardadas.");
  // The toast can appear while the switch is still winding up, so its end is waited for separately
  // before the state is compared.
  ASSERT_TRUE(waitFor([&] { return !session()->state().isSwitchingAccount; }));
  // Compares the whole session, so a rollback that restored the tenant but not the rest would
  // fail.
  EXPECT_EQ(session()->state().session, active);
  EXPECT_EQ(storedTenant(), demo().tenantId);
  // Only the chosen account is gone from the three, and the order of the other two is unchanged.
  EXPECT_EQ(savedTenants(), (QStringList{demo().tenantId, SandboxTaxpayers::kUnsyncedTenantId}));
  // The previous company is loaded again and the app stays where it was.
  ASSERT_TRUE(waitFor([&] {
    const auto& state = container->read(taxpayerProvider)->state();
    return state.taxpayer && state.taxpayer->ruc == SandboxTaxpayers::kDemoRuc;
  }));
  EXPECT_EQ(location(), "/dashboard");
  EXPECT_TRUE(waitFor([&] { return switcher->menu()->inputs().accounts.size() == 2; }));
}

// A server error is not the account's fault: it stays saved, and the toast
// says so in plain words.
TEST_F(AccountSwitcherTest, ASwitchThatMeetsAServerErrorKeepsTheChosenAccountAndSaysSo) {
  // The prepared reply serves one request. Its body is an HTML page, and the exact toast text
  // below shows that none of it reaches the user.
  companies->replyOnce("GET /taxpayer/" + SandboxTaxpayers::kUnsyncedTenantId,
                       {503, "<html>Service Unavailable</html>", "text/html"});
  choose(SandboxTaxpayers::kUnsyncedTenantId);
  ASSERT_TRUE(waitFor([&] { return !testing::toastText(app.get()).isEmpty(); }));
  EXPECT_EQ(testing::toastText(app.get()),
            "No se pudo abrir la empresa de esta cuenta: El servidor tuvo un problema y no pudo atender la solicitud. "
            "Inténtalo de nuevo en unos minutos. La cuenta sigue guardada; inténtalo de nuevo más tarde.");
  // The screenshot waits for the toast's animation, so the picture shows it at rest.
  testing::finishAnimations(app.get());
  testing::saveShot(app.get(), QStringLiteral("switch_failed_toast"));
  ASSERT_TRUE(waitFor([&] { return !session()->state().isSwitchingAccount; }));
  EXPECT_EQ(session()->state().session, active);
  EXPECT_EQ(storedTenant(), demo().tenantId);
  // The counterpart of the unknown company: there the account is dropped and two remain, here all
  // three do.
  EXPECT_TRUE(savedTenants().contains(SandboxTaxpayers::kUnsyncedTenantId));
  EXPECT_EQ(savedTenants().size(), 3);
}

TEST_F(AccountSwitcherTest, ChoosingTheActiveAccountAsksNothingAndChangesNothing) {
  choose(demo().tenantId);
  // Gives work queued by the click a chance to run, since the checks below expect that nothing
  // happened.
  QApplication::processEvents();
  EXPECT_EQ(biometrics->questions, 0);
  EXPECT_EQ(session()->state().session, active);
  // No renewal request either: the choice ends before the steps that a real switch takes.
  EXPECT_EQ(sandbox->hits("POST /auth/refresh-token"), 0);
}

TEST_F(AccountSwitcherTest, LogoutAsksFirstThenTheRedirectRulesOpenTheLogin) {
  QTest::mouseClick(switcher->findChild<QPushButton*>("AccountMenuButton"), Qt::LeftButton);
  testing::finishAnimations(app.get());
  for (auto* candidate : switcher->menu()->panel()->findChildren<QPushButton*>()) {
    if (candidate->text() == "Cerrar sesión") QTest::mouseClick(candidate, Qt::LeftButton);
  }
  testing::finishAnimations(app.get());
  // The dialog appears only after the panel has closed, so it is looked up again until it exists.
  ASSERT_TRUE(waitFor([&] { return app->findChild<QWidget*>("LogoutDialog") != nullptr; }));
  // Opening the dialog signs nobody out; the session ends with the click on the confirm button.
  EXPECT_TRUE(session()->state().isAuthenticated);
  QTest::mouseClick(app->findChild<QWidget*>("LogoutDialog")->findChild<QPushButton*>("LogoutConfirm"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return location() == "/login"; })) << location().toStdString();
  EXPECT_FALSE(session()->state().isAuthenticated);
  // Signing out also removes the active account from the saved list. The other two stay, newest
  // first.
  EXPECT_EQ(savedTenants(), (QStringList{SandboxTaxpayers::kUnsyncedTenantId, "tenant-desconocido"}));
}

TEST_F(AccountSwitcherTest, ASwitchWhileAnotherRunsIsRefusedBeforeAnyStep) {
  // Marks a switch as running by hand, and nothing ends it until endAccountSwitch() below, so the
  // chosen one is certain to meet it.
  session()->beginAccountSwitch();
  choose(SandboxTaxpayers::kUnsyncedTenantId);
  ASSERT_TRUE(waitFor([&] { return !testing::toastText(app.get()).isEmpty(); }));
  EXPECT_EQ(testing::toastText(app.get()), "Ya existe un cambio de cuenta en progreso.");
  session()->endAccountSwitch();
  EXPECT_EQ(session()->state().session, active);
  EXPECT_EQ(storedTenant(), demo().tenantId);
  // No request for the company was sent, so the refusal came before loading it.
  EXPECT_EQ(sandbox->hits("GET /taxpayer/" + SandboxTaxpayers::kUnsyncedTenantId), 0);
  EXPECT_EQ(savedTenants().size(), 3);
}

// Adds a fourth saved account that can't be renewed. The base SetUp asks for moreSaved() both when
// saving and when counting the menu's accounts, so the session is built once and then reused.
class StaleAccountSwitcherTest : public AccountSwitcherTest {
 protected:
  QList<Session> moreSaved() override {
    // Later calls return the same session; building another each time would issue new tokens while
    // the wait polls.
    if (!stale.tenantId.isEmpty()) return {stale};
    // Its access token has expired and the server never issued its refresh token.
    stale = testing::sandboxSession(*sandbox, "u-4", "tenant-caducado", "Cuenta Caducada");
    // Expired a minute ago, so the switch has to renew it first, and that is the step this fixture
    // makes fail.
    stale.accessToken = sandbox::SandboxAuth::of(*sandbox)->issueAccessToken(
        "u-4", "tenant-caducado", QDateTime::currentDateTimeUtc().addSecs(-60));
    stale.refreshToken = "desconocido";
    return {stale};
  }
  // Empty until the first call of moreSaved(), which uses the tenant id to tell whether it was
  // built.
  Session stale;
};

TEST_F(StaleAccountSwitcherTest, AnAccountWhoseRenewalIsRefusedIsForgottenAndThePreviousCompanyReloaded) {
  // The expired access token leads to a renewal, the server refuses it, and the account is dropped
  // as with an unknown company, but with a toast that asks for the password.
  choose("tenant-caducado");
  ASSERT_TRUE(waitFor([&] { return !testing::toastText(app.get()).isEmpty(); }));
  EXPECT_EQ(testing::toastText(app.get()),
            "La sesión de esta cuenta expiró. Vuelve a ingresar con tu contraseña. La cuenta se quitó de tus cuentas "
            "guardadas.");
  ASSERT_TRUE(waitFor([&] { return !session()->state().isSwitchingAccount; }));
  EXPECT_EQ(session()->state().session, active);
  EXPECT_EQ(storedTenant(), demo().tenantId);
  // The server refused its renewal: the account cannot be used again without its password.
  EXPECT_FALSE(savedTenants().contains("tenant-caducado"));
  // The demo company may be loaded anew after the failed switch, so its RUC is waited for, not
  // read once.
  ASSERT_TRUE(waitFor([&] {
    const auto& state = container->read(taxpayerProvider)->state();
    return state.taxpayer && state.taxpayer->ruc == SandboxTaxpayers::kDemoRuc;
  }));
  EXPECT_EQ(location(), "/dashboard");
}

TEST(AccountRowTexts, NameTheCompanyAndItsRucWhenTheSessionCarriesThem) {
  struct Case {
    QString fullName, companyName, ruc, title, subtitle;
  };
  // The title falls back from the company's name to the user's name and then to a fixed text, the
  // subtitle from the RUC to the tenant id. Values made only of blanks count as missing: in the
  // last case all three are blank, which leaves "Cuenta de empresa" and "RUC: T-1".
  const QList<Case> cases{
      {"Daniela Demo", "COMERCIAL ANDINA S.A.", "1790012345001", "COMERCIAL ANDINA S.A.", "RUC: 1790012345001"},
      // A server that sends neither: the user's name and the tenant id, which it makes the RUC.
      {"Daniela Demo", "", "", "Daniela Demo", "RUC: T-1"},
      {"  ", " ", " ", "Cuenta de empresa", "RUC: T-1"},
  };
  for (const Case& c : cases) {
    Session session = tenantSession("T-1", c.fullName);
    session.companyName = c.companyName;
    session.ruc = c.ruc;
    EXPECT_EQ(AccountDropdown::rowTitle(session), c.title) << c.title.toStdString();
    EXPECT_EQ(AccountDropdown::rowSubtitle(session), c.subtitle) << c.title.toStdString();
  }
}

// One person signed in to two companies through the sandbox's own sign-in:
// each row of the switcher names its company and RUC, not the person and the
// tenant's id.
class CompanyAccountRowsTest : public testing::SigninFixture {
 protected:
  void SetUp() override {
    SigninFixture::SetUp();
    auto* companies = SandboxTaxpayers::of(*sandbox);
    // With these fields set, a start as the demo user ends on the dashboard, which start() waits
    // for.
    for (const char* key : {"hasSignature", "hasLogo"}) companies->setTaxpayerField(demo().tenantId, key, true);
    companies->setTaxpayerField(demo().tenantId, QStringLiteral("configurate"), false);

    awaitTask(storage->saveDeviceId(QStringLiteral("device-9")));
    const auto repository =
        std::make_shared<AuthRepositoryImpl>(std::make_shared<AuthRemoteDataSourceImpl>(api->client()));
    const auto sessions = std::make_shared<SessionServiceImpl>(storage);
    // The demo account signs in last, which makes it the current session and the first row of the
    // expected list.
    for (const auto* user : {&signin->secondDemoAccount(), &demo()}) {
      // Signing in takes two steps: the login yields the user's id, and only the code confirmed
      // for that id yields a session to save.
      const AuthUser signedIn = awaitTask(repository->login({user->email, user->password}));
      const Session session = awaitTask(repository->verifyOtp({signedIn.userId, signin->otpCode()}));
      awaitTask(sessions->saveSession(session));
    }
  }
  void TearDown() override {
    // Does nothing after a completed test, whose loop has already released both; it matters when a
    // test stops early. The app goes before the container it points to.
    app.reset();
    container.reset();
    SigninFixture::TearDown();
  }

  void start(ThemeMode mode) {
    // Each start gets a new container over the same storage, so the saved sessions carry over and
    // nobody signs in again.
    container = testing::appContainer(storage);
    // Awaited before the app is built, so the app starts in the requested theme.
    awaitTask(container->read(themeModeProvider)->setMode(mode));
    app = std::make_unique<App>(container.get());
    app->resize(1280, 800);
    app->show();
    QApplication::setActiveWindow(app.get());
    ASSERT_TRUE(waitFor([&] { return app->router()->currentLocation() == "/dashboard"; }));
  }

  // The rows of the account switcher in the sidebar's place, unfolded: title
  // and subtitle of each.
  QList<QStringList> openRows(const QString& screenshot) {
    auto* switcher = new AppAccountSwitcher(demo().fullName, "OWNER", true, {}, app.get());
    switcher->setGeometry(12, 736, 232, 52);
    switcher->show();
    switcher->raise();
    // Two accounts were saved in SetUp. If they don't arrive in time, the empty result makes the
    // caller's comparison fail, with no access to a missing panel.
    if (!waitFor([&] { return switcher->menu()->inputs().accounts.size() == 2; })) return {};
    QTest::mouseClick(switcher->findChild<QPushButton*>("AccountMenuButton"), Qt::LeftButton);
    testing::finishAnimations(app.get());
    AccountDropdown* panel = switcher->menu()->panel();
    if (!panel) return {};
    QTest::mouseClick(panel->findChild<QPushButton*>("AccountsHeader"), Qt::LeftButton);
    testing::finishAnimations(app.get());
    QApplication::processEvents();
    testing::saveShot(app.get(), screenshot);
    QList<QStringList> rows;
    for (QPushButton* row : panel->findChildren<QPushButton*>("AccountRow")) {
      // The labels elide; their tooltips keep the whole text.
      rows << QStringList{row->findChild<QLabel*>("AccountRowTitle")->toolTip(),
                          row->findChild<QLabel*>("AccountRowSubtitle")->toolTip()};
    }
    return rows;
  }

  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<App> app;
};

TEST_F(CompanyAccountRowsTest, EachRowShowsItsCompanysNameAndRucInBothThemes) {
  // Newest first: the demo account was saved last, so its company leads.
  const QList<QStringList> expected{
      {"COMERCIAL ANDINA DEMO S.A.", "RUC: " + SandboxTaxpayers::kDemoRuc},
      {"DISTRIBUIDORA SIERRA DEMO CIA. LTDA.", "RUC: " + SandboxTaxpayers::kSecondDemoRuc},
  };
  for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
    start(mode);
    EXPECT_EQ(openRows(QStringLiteral("tallora_account_rows_") + themeModeName(mode)), expected)
        << themeModeName(mode).toStdString();
    // Ends this round completely, the app before its container, so the second theme is tested on a
    // new app and not on a repainted one.
    app.reset();
    container.reset();
  }
}

}  // namespace
}  // namespace tallora
