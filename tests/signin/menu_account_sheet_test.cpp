// The menu page's account sheet in the real app at a narrow width: choosing a
// saved account whose staging fails keeps the active one, loads its company
// again and tells the user why, like the sidebar's switcher.
#include "app/app.h"
#include "app/pages/menu_page.h"
#include "app/router/app_router.h"
#include "core/auth/session_notifier.h"
#include "core/auth/session_providers.h"
#include "core/auth/session_service.h"
#include "core/security/biometric_service.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "qt_printers.h"
#include "sandbox_api/taxpayer_routes.h"
#include "signin_fixture.h"
#include "support/app_container.h"
#include "support/sandbox_sessions.h"
#include "widget_helpers.h"
#include "support/wait_for.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::waitFor;
using sandbox::SandboxTaxpayers;
using testing::awaitTask;

// Stands in for the device's biometrics so that no system prompt can hold up the test: it reports
// them as unavailable, and `authenticate` would still end at once without a failure.
class NoBiometrics final : public BiometricService {
 public:
  QCoro::Task<bool> isAvailable() override { co_return false; }
  QCoro::Task<BiometricFailure> authenticate(QString) override { co_return BiometricFailure::none; }
};

// One way the token renewal can fail: the fault the sandbox answers with, whether the account must
// then be gone from the saved ones, and the exact text of the toast.
struct StagingCase {
  const char* name;
  sandbox::Fault renewal;
  bool forgotten;
  QString message;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const StagingCase& c, std::ostream* out) { *out << c.name; }

// Builds the whole app over storage that already holds two saved accounts, `active` and
// `expiring`, and leaves it on the menu page, so a test can start by choosing an account.
class MenuAccountSheetTest : public testing::SigninFixture, public ::testing::WithParamInterface<StagingCase> {
 protected:
  void SetUp() override {
    SigninFixture::SetUp();
    auto* companies = SandboxTaxpayers::of(*sandbox);
    const QString tenant = SandboxTaxpayers::kDemoTenantId;
    companies->setTaxpayerField(tenant, QStringLiteral("hasSignature"), true);
    companies->setTaxpayerField(tenant, QStringLiteral("hasLogo"), true);
    companies->setTaxpayerField(tenant, QStringLiteral("configurate"), false);

    // The second company's access token has expired: choosing it renews first.
    expiring = testing::sandboxSession(*sandbox, "u-5", SandboxTaxpayers::kSecondDemoTenantId, "Quinta");
    expiring.accessToken = sandbox::SandboxAuth::of(*sandbox)->issueAccessToken(
        "u-5", SandboxTaxpayers::kSecondDemoTenantId, QDateTime::currentDateTimeUtc().addSecs(-60));
    active = testing::sandboxSession(*sandbox, demo().userId, demo().tenantId, demo().fullName);
    const auto sessions = std::make_shared<SessionServiceImpl>(storage);
    // `active` is saved last and is the session the test expects the app to be using; keep this
    // order. Both are saved before the container exists, so the app finds them when it starts.
    for (const Session& saved : {expiring, active}) awaitTask(sessions->saveSession(saved));

    container = testing::appContainer(storage);
    // The override has to be in place before `App` is built, as the app may read the provider
    // while it starts.
    container->overrideProvider(biometricServiceProvider,
                                [](Ref&) -> std::shared_ptr<BiometricService> { return std::make_shared<NoBiometrics>(); });
    app = std::make_unique<App>(container.get());
    app->resize(800, 700);
    app->show();
    QApplication::setActiveWindow(app.get());
    // Startup finishes asynchronously. Going to the menu before the dashboard has settled could be
    // undone by the app's own first navigation.
    ASSERT_TRUE(waitFor([&] { return location() == "/dashboard"; })) << location().toStdString();
    app->router()->go("/menu");
    ASSERT_TRUE(waitFor([&] { return app->findChild<MenuPage*>() != nullptr; }));
  }
  void TearDown() override {
    // The app was built on a raw pointer to the container, so it goes first, and the fixture's own
    // parts go last.
    app.reset();
    container.reset();
    SigninFixture::TearDown();
  }

  QString location() const { return app->router()->currentLocation(); }
  std::shared_ptr<SessionNotifier> session() { return container->read(sessionProvider); }
  // Asks the container's own service, so it sees what the app has saved or removed and not what
  // `SetUp` wrote.
  QStringList savedTenants() {
    QStringList tenants;
    for (const Session& saved : awaitTask(container->read(sessionServiceProvider)->getSavedSessions())) {
      tenants << saved.tenantId;
    }
    return tenants;
  }
  void click(QWidget* widget) {
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    // Lets a sheet opened by the click reach its final place before the next lookup or click.
    testing::finishAnimations(app.get());
    QApplication::processEvents();
  }
  // Opens the sheet from the profile card and chooses the account of `tenant`.
  void choose(const QString& tenant) {
    click(app->findChild<MenuPage*>()->profileCard());
    click(app->findChild<QPushButton*>("AccountsHeader"));
    for (QPushButton* row : app->findChildren<QPushButton*>("AccountRow")) {
      if (row->property("tenantId").toString() == tenant) {
        click(row);
        return;
      }
    }
    // Ends only this helper; the test goes on and then fails waiting for its toast.
    FAIL() << "no row for " << tenant.toStdString();
  }

  Session active;
  Session expiring;
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<App> app;
};

TEST_P(MenuAccountSheetTest, AFailedStagingReloadsThePreviousCompanyAndSaysWhy) {
  // Set after `SetUp`, so the fault meets the renewal that the choice sets off and not the app's
  // start.
  sandbox->setFault("/auth/refresh-token", GetParam().renewal);
  choose(SandboxTaxpayers::kSecondDemoTenantId);
  ASSERT_TRUE(waitFor([&] { return !testing::toastText(app.get()).isEmpty(); }));
  EXPECT_EQ(testing::toastText(app.get()), GetParam().message);
  // The toast can appear while the switch is still being undone, so the session is compared only
  // once this flag has dropped.
  ASSERT_TRUE(waitFor([&] { return !session()->state().isSwitchingAccount; }));
  // The notifier's state and the stored tenant are checked separately: the switch must be undone
  // in both.
  EXPECT_EQ(session()->state().session, active);
  EXPECT_EQ(awaitTask(storage->getTenantId()), demo().tenantId);
  // A refused renewal removes the account, so `forgotten` true expects the tenant to be absent; a
  // server error keeps it.
  EXPECT_EQ(savedTenants().contains(SandboxTaxpayers::kSecondDemoTenantId), !GetParam().forgotten);
  // The previous company is back and the user stays on the menu.
  ASSERT_TRUE(waitFor([&] {
    const auto& state = container->read(taxpayerProvider)->state();
    return state.taxpayer && state.taxpayer->ruc == SandboxTaxpayers::kDemoRuc;
  }));
  EXPECT_EQ(location(), "/menu");
}

// The two cases differ in whether trying again can help: a refusal needs the password, a server
// error may pass. The last argument turns each name into the test's suffix, as in `/refused`, so
// names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Renewals, MenuAccountSheetTest,
    ::testing::Values(StagingCase{"refused", sandbox::Fault::unauthorized, true,
                                  "La sesión de esta cuenta expiró. Vuelve a ingresar con tu contraseña. La cuenta se "
                                  "quitó de tus cuentas guardadas."},
                      StagingCase{"server_error", sandbox::Fault::serverError, false,
                                  "No se pudo abrir la cuenta: Error interno del servidor. La cuenta sigue guardada; "
                                  "inténtalo de nuevo más tarde."}),
    [](const ::testing::TestParamInfo<StagingCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallora
