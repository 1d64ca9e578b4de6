/*
 * Drives the whole app's start-up against a sandbox server and checks where it ends: onboarding,
 * company configuration, an error text, the biometric gate or the location first asked for. A test
 * prepares the session, preferences and canned server replies, then builds the App over the
 * fixture's container and waits on the router's location or on visible widgets. The preparation
 * has to come first, because the start-up reads that state as it runs. Event filters on the
 * application catch moments too short to poll for, such as the logo's first paint. The error
 * wording and the logo's first frame are tested without an app.
 */
#include "app/app.h"
#include "app/router/app_router.h"
#include "core/auth/session_providers.h"
#include "core/security/biometric_service.h"
#include "core/storage/storage_providers.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/splash/presentation/pages/splash_page.h"
#include "features/splash/presentation/widgets/splash_views.h"
#include "presentation/theme/theme_mode_notifier.h"
#include "platform/dotenv/dot_env.h"
#include "sandbox_api/sandbox_signin.h"
#include "sandbox_api/taxpayer_routes.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "support/app_container.h"
#include "support/await_task.h"
#include "support/sandbox_fixture.h"
#include "support/sandbox_sessions.h"
#include "support/screenshots.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace tallora {
namespace {

TEST(SplashStartupErrorTest, WordsTheErrorForTheUser) {
  const QString permission = QStringLiteral(
      "Tu usuario no tiene permiso para acceder a esta empresa. Pide al administrador que habilite tu rol o inicia "
      "sesión con otra cuenta.");
  const QString company = QStringLiteral(
      "No se encontró la empresa de esta sesión en el servidor. Verifica que el RUC exista y esté sincronizado con "
      "el SRI, luego pulsa Reintentar.");
  // An empty `status` stands for an error that came without a reply status, so only its text and
  // code are left to decide the wording. The two company rows differ in status (404 and 502) and
  // in the letter case of their codes, yet share one text.
  struct Case {
    QString error;
    std::optional<int> status;
    QString code;
    QString shown;
  };
  const Case cases[] = {
      // The status decides, whatever the body said (or did not say).
      {"No tienes permiso para realizar esta acción.", 403, "", permission},
      {"Acceso denegado", 403, "ACCESS_DENIED", permission},
      {"Rol no autorizado para esta empresa", std::nullopt, "", permission},
      {"Forbidden", std::nullopt, "", permission},
      // A 403 inside a message is not the reply's status.
      {"Quedan 403 documentos", 409, "LIMIT", "Quedan 403 documentos"},
      {"STATUSCODE: 403", std::nullopt, "", "STATUSCODE: 403"},
      {"Sin registro", 404, "taxpayer_not_found", company},
      {"El SRI no responde", 502, "TAXPAYER_SYNC_ERROR", company},
      {"Sin conexión", std::nullopt, "", "Sin conexión"},
  };
  for (const Case& c : cases) {
    // EXPECT lets the remaining rows run after a mismatch, and the streamed error names the row
    // that failed.
    EXPECT_EQ(SplashPage::displayStartupError(c.error, c.status, c.code), c.shown) << c.error.toStdString();
  }

  // The revoked code is recognised inside a longer message, not just as the whole text. An expired
  // session is the counterexample: it must not trigger the automatic logout.
  EXPECT_TRUE(SplashPage::requiresAutomaticLogout("ApiException(code: session_revoked, …)"));
  EXPECT_TRUE(SplashPage::requiresAutomaticLogout("USER_NOT_FOUND"));
  EXPECT_FALSE(SplashPage::requiresAutomaticLogout("SESSION_EXPIRED"));
}

// Refuses every prompt, as a user who cannot unlock the device.
class RefusingBiometrics final : public BiometricService {
 public:
  QCoro::Task<bool> isAvailable() override { co_return true; }
  QCoro::Task<BiometricFailure> authenticate(QString) override {
    // Counted before the refusal is returned, so a test can tell a refused prompt from one that
    // never came.
    prompts += 1;
    co_return BiometricFailure::failed;
  }
  int prompts = 0;
};

class SplashPageTest : public testing::SandboxFixture {
 protected:
  void SetUp() override {
    // The base's SetUp comes first, as the next line already uses the sandbox.
    SandboxFixture::SetUp();
    DotEnv::loadFromString(QStringLiteral("API_BASE_URL=") + sandbox->baseUrl());
    container = testing::appContainer();
    // The app receives the very object the fixture holds, which is how a test can read `prompts`
    // afterwards. The override has to be in place before the app asks for the service.
    container->overrideProvider(biometricServiceProvider, [this](Ref&) -> std::shared_ptr<BiometricService> {
      return biometrics;
    });
  }
  void TearDown() override {
    // The app was given a bare pointer to the container, so it has to go first. Clearing DotEnv
    // keeps this sandbox's address from reaching a later test in the same process.
    app.reset();
    container.reset();
    DotEnv::clear();
  }

  // The demo user's session as the sign-in stores it.
  Session storeDemoSession(const QString& role = {}) {
    const auto& user = sandbox::SandboxSignin::of(*sandbox)->demoUser();
    // An empty role keeps the demo user's own. Another one, such as "CAJERO", is written into the
    // stored session only; this method leaves the sandbox's user as it is.
    const Session session = testing::sandboxSession(*sandbox, user.userId, user.tenantId, user.fullName,
                                                    role.isEmpty() ? user.role : role);
    // Awaited so that the session is stored before a test goes on to build the app, which would
    // otherwise find nobody signed in.
    testing::awaitTask(container->read(sessionServiceProvider)->saveSession(session));
    return session;
  }
  // Sets the fields that let the start-up go past /configuration, where the untouched demo company
  // ends. Call it before the app starts, and mind that `configurate` is set to false, not true,
  // for a finished company.
  void completeDemoCompany() {
    auto* companies = sandbox::SandboxTaxpayers::of(*sandbox);
    const QString tenant = sandbox::SandboxTaxpayers::kDemoTenantId;
    companies->setTaxpayerField(tenant, QStringLiteral("hasSignature"), true);
    companies->setTaxpayerField(tenant, QStringLiteral("hasLogo"), true);
    companies->setTaxpayerField(tenant, QStringLiteral("configurate"), false);
  }
  // The start-up error on screen, or an empty text while there is none.
  QString shownError() const {
    // isVisible() also takes hidden parents into account, so an old text in a label that is off
    // screen counts as no error.
    const auto* error = app->findChild<QLabel*>("SplashError");
    return error && error->isVisible() ? error->text() : QString();
  }
  // Returns null when no visible button has exactly this text, so check the result before clicking
  // it. Buttons with the same text on hidden pages are passed over.
  QPushButton* visibleButton(const QString& text) const {
    for (QPushButton* button : app->findChildren<QPushButton*>()) {
      if (button->isVisible() && button->text() == text) return button;
    }
    return nullptr;
  }

  // The fixed size keeps layout and pictures the same from run to run. The sign-in token test
  // repeats these steps by hand because it needs a go() between building the app and showing it.
  void start() {
    app = std::make_unique<App>(container.get());
    app->resize(1280, 800);
    app->show();
  }

  bool waitForLocation(const QString& location) {
    // Runs the event loop until the location matches or five seconds pass, and gives false on a
    // timeout. A location that is only passed through can satisfy it too.
    return QTest::qWaitFor([&] { return app->router()->currentLocation() == location; }, 5000);
  }

  // Members are destroyed in reverse order, so keep this one first and `app` last: the app goes
  // before its container, and the container before the service it hands out.
  std::shared_ptr<RefusingBiometrics> biometrics = std::make_shared<RefusingBiometrics>();
  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<App> app;
};

// Notes whether a login page was ever made, however briefly.
class LoginPageSpotter : public QObject {
 public:
  bool seen = false;

 protected:
  // Installed on the application, this sees the events of its objects, so a login page is noticed
  // even if it is never shown. Returning false lets each event go on to its receiver.
  bool eventFilter(QObject* watched, QEvent*) override {
    if (qobject_cast<LoginPage*>(watched)) seen = true;
    return false;
  }
};

TEST_F(SplashPageTest, NobodySignedInGoesToTheOnboarding) {
  LoginPageSpotter spotter;
  // Installed before start() so that the app's construction is watched as well. The wait below
  // uses EXPECT, so the filter is removed even when the location is not reached.
  qApp->installEventFilter(&spotter);
  start();
  EXPECT_TRUE(waitForLocation("/onboarding")) << app->router()->currentLocation().toStdString();
  qApp->removeEventFilter(&spotter);
  EXPECT_EQ(biometrics->prompts, 0);
  // The way there does not build the login page and drop it.
  EXPECT_FALSE(spotter.seen);
}

// Whether the session had been restored when the splash's logo was first drawn.
class FirstLogoPaint : public QObject {
 public:
  explicit FirstLogoPaint(ProviderContainer& container) : container_(container) {}
  // Empty means the logo was never painted, which differs from false: painted while the session
  // was not yet restored.
  std::optional<bool> sessionRestored;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter runs before the widget handles its paint event, and the check for an empty value
    // keeps later paints from overwriting the first answer.
    if (event->type() == QEvent::Paint && !sessionRestored && qobject_cast<SplashLogo*>(watched)) {
      sessionRestored = container_.read(sessionProvider)->state().isInitialized;
    }
    return false;
  }

 private:
  ProviderContainer& container_;
};

TEST_F(SplashPageTest, TheStartUpWaitsForTheSplashsFirstFrame) {
  FirstLogoPaint spy(*container);
  qApp->installEventFilter(&spy);
  start();
  EXPECT_TRUE(waitForLocation("/onboarding"));
  qApp->removeEventFilter(&spy);
  // Has to be an ASSERT, since the next line dereferences the optional.
  ASSERT_TRUE(spy.sessionRestored.has_value()) << "the splash was never drawn";
  EXPECT_FALSE(*spy.sessionRestored);
}

// The window's background where the splash's logo is first drawn.
class FirstLogoBackground : public QObject {
 public:
  std::optional<QColor> background;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !background && qobject_cast<SplashLogo*>(watched)) {
      // Taken from the top-level window at the moment of the first paint, so a switch to the dark
      // theme after that frame would not hide a light start.
      const QWidget* root = static_cast<QWidget*>(watched)->window();
      background = root->palette().color(QPalette::Window);
    }
    return false;
  }
};

TEST_F(SplashPageTest, AStoredDarkThemeIsTheFirstFramesTheme) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath("preferences.ini");
  // Awaited before the app exists, so the preference is already stored when the theme's notifier
  // is first made.
  testing::awaitTask(PreferencesServiceImpl(file).setString(kThemeModePreferenceKey, "dark"));
  // The notifier gets a new service over the same file instead of the one that wrote it, so the
  // dark theme has to come from the stored value. The path is captured by value because the
  // provider is built later.
  container->overrideProvider(themeModeProvider, [file](Ref&) {
    return std::make_shared<ThemeModeNotifier>(std::make_shared<PreferencesServiceImpl>(file));
  });
  FirstLogoBackground spy;
  qApp->installEventFilter(&spy);
  start();
  EXPECT_TRUE(waitForLocation("/onboarding"));
  qApp->removeEventFilter(&spy);
  ASSERT_TRUE(spy.background.has_value()) << "the splash was never drawn";
  // Lightness runs from 0 to 255: white would give 255, while a dark theme's background stays well
  // under 80.
  EXPECT_LT(spy.background->lightness(), 80) << spy.background->name().toStdString();
}

TEST(SplashLogoTest, ItsFirstFrameAlreadyShowsTheLogo) {
  SplashLogo logo(112);
  logo.show();
  // The event loop does not run between show() and grab(), so this is the logo before its
  // animation has had time to advance.
  const QImage first = logo.grab().toImage();
  // The corner pixel stands for the background, and every pixel that differs from it counts as
  // drawn. If the picture is 112 by 112, that is 12544 pixels, of which more than 3136 must
  // differ.
  const QRgb corner = first.pixel(0, 0);
  int drawn = 0;
  for (int y = 0; y < first.height(); ++y) {
    for (int x = 0; x < first.width(); ++x) drawn += first.pixel(x, y) != corner;
  }
  // Faint as its fade begins, but there: not a blank square waiting for a picture.
  EXPECT_GT(drawn, first.width() * first.height() / 4);
}

TEST_F(SplashPageTest, StoredSessionLoadsTheCompanyAndAsksForItsConfiguration) {
  storeDemoSession();
  start();
  // The demo company still lacks its signature and logo.
  EXPECT_TRUE(waitForLocation("/configuration")) << app->router()->currentLocation().toStdString();
  // Being sent to the configuration must not cost the user the session.
  EXPECT_TRUE(container->read(sessionProvider)->state().isAuthenticated);
}

TEST_F(SplashPageTest, ARefusedCompanyShowsThePermissionTextAndARevokedSessionSignsOut) {
  storeDemoSession();
  const QString read = "GET /taxpayer/" + sandbox::SandboxTaxpayers::kDemoTenantId;
  auto* companies = sandbox::SandboxTaxpayers::of(*sandbox);
  // Set before start(), because the start-up itself makes this read. The retry further down needs
  // a reply of its own.
  companies->replyOnce(read, sandbox::error(403, "ACCESS_DENIED", "Acceso denegado"));
  start();
  // Declared outside the wait so that the label found by the lambda can still be used after it.
  QLabel* error = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        error = app->findChild<QLabel*>("SplashError");
        return error && error->isVisible() && !error->text().isEmpty();
      },
      5000));
  EXPECT_TRUE(error->text().startsWith("Tu usuario no tiene permiso para acceder a esta empresa."));
  // Jumps the animations to their end, so the picture does not catch the page halfway through a
  // fade.
  for (auto* animation : app->findChildren<QAbstractAnimation*>()) animation->setCurrentTime(animation->totalDuration());
  testing::saveShot(app.get(), QStringLiteral("tallora_splash_error"));

  // "Reintentar" starts over; this time the server names a revoked session.
  companies->replyOnce(read, sandbox::error(400, "session_revoked", "La sesión fue revocada"));
  QPushButton* retry = nullptr;
  for (QPushButton* button : app->findChildren<QPushButton*>()) {
    if (button->isVisible() && button->text() == "Reintentar") retry = button;
  }
  ASSERT_TRUE(retry);
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !container->read(sessionProvider)->state().isAuthenticated; }, 5000));
  EXPECT_FALSE(container->read(sessionProvider)->state().session);
  // A revoked session ends at /login, whereas signing out from the biometric gate ends at
  // /onboarding.
  EXPECT_TRUE(waitForLocation("/login")) << app->router()->currentLocation().toStdString();
}

TEST_F(SplashPageTest, ThreeRefusedPromptsLeaveOnlySigningOut) {
  storeDemoSession();
  // Without this stored preference the start-up would not stop at the gate. It has to be saved
  // before start().
  testing::awaitTask(container->read(preferencesServiceProvider)->saveBiometricEnabled(true));
  start();
  // Joins the text of all visible labels, so the waits do not depend on which label carries the
  // message.
  auto gateText = [&] {
    QStringList texts;
    for (const QLabel* label : app->findChildren<QLabel*>()) {
      if (label->isVisible()) texts << label->text();
    }
    return texts.join('\n');
  };
  auto visibleButton = [&](const QString& text) -> QPushButton* {
    for (QPushButton* button : app->findChildren<QPushButton*>()) {
      if (button->isVisible() && button->text() == text) return button;
    }
    return nullptr;
  };
  // The first prompt comes by itself. With three attempts in all, its refusal leaves 2, the first
  // click leaves 1 and the second reaches the limit, which makes the 3 prompts counted below.
  ASSERT_TRUE(QTest::qWaitFor([&] { return gateText().contains("Te quedan 2 intentos"); }, 5000)) << gateText().toStdString();
  QTest::mouseClick(visibleButton("Intentar de nuevo"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return gateText().contains("Te queda 1 intento"); }, 5000));
  QTest::mouseClick(visibleButton("Intentar de nuevo"), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return gateText().contains("Alcanzaste el límite de intentos. Cierra la sesión para proteger tu cuenta."); },
      5000));
  EXPECT_EQ(biometrics->prompts, 3);
  for (auto* animation : app->findChildren<QAbstractAnimation*>()) animation->setCurrentTime(animation->totalDuration());
  testing::saveShot(app.get(), QStringLiteral("tallora_splash_gate"));
  EXPECT_FALSE(visibleButton("Intentar de nuevo"));
  ASSERT_TRUE(visibleButton("Cerrar sesión"));
  // The gate belongs to the start-up page, so the location has not moved while the user is held
  // there.
  EXPECT_EQ(app->router()->currentLocation(), "/");

  QTest::mouseClick(visibleButton("Cerrar sesión"), Qt::LeftButton);
  EXPECT_TRUE(waitForLocation("/onboarding"));
  EXPECT_FALSE(container->read(sessionProvider)->state().isAuthenticated);
}

// `name` ends up in the test's name and in the screenshot's file name, so keep it unique and to
// letters, digits and underscores.
struct CompanyFailure {
  const char* name;
  sandbox::SandboxResponse reply;
  QString shown;
};
// GoogleTest finds this by argument lookup, so it must stay in the struct's namespace. Without it
// a failing case would be printed as raw bytes.
void PrintTo(const CompanyFailure& failure, std::ostream* out) { *out << failure.name; }

class SplashCompanyFailureTest : public SplashPageTest, public ::testing::WithParamInterface<CompanyFailure> {};

// A company that cannot be read is named in plain words, not called missing,
// and "Reintentar" words a new failure the same way.
TEST_P(SplashCompanyFailureTest, NamesTheFailureOfTheCompanyRead) {
  storeDemoSession();
  const QString read = "GET /taxpayer/" + sandbox::SandboxTaxpayers::kDemoTenantId;
  auto* companies = sandbox::SandboxTaxpayers::of(*sandbox);
  companies->replyOnce(read, GetParam().reply);
  start();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shownError().isEmpty(); }, 5000));
  EXPECT_EQ(shownError(), GetParam().shown);
  for (auto* animation : app->findChildren<QAbstractAnimation*>()) animation->setCurrentTime(animation->totalDuration());
  testing::saveShot(app.get(), QStringLiteral("splash_company_failed_%1").arg(GetParam().name));

  companies->replyOnce(read, GetParam().reply);
  // Read before the click, so the wait below cannot be met by the first error still on screen. If
  // the start-up read the company once, the count must go from 1 to 2.
  const int reads = sandbox->hits(read);
  QPushButton* retry = visibleButton("Reintentar");
  ASSERT_TRUE(retry);
  QTest::mouseClick(retry, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return sandbox->hits(read) > reads && !shownError().isEmpty(); }, 5000));
  EXPECT_EQ(shownError(), GetParam().shown);
}

// Each row fails at a different point: a 500 whose plain text must not reach the user, a 200 whose
// body cannot be parsed, and a 403 recognised by its status although the body is HTML.
INSTANTIATE_TEST_SUITE_P(
    Failures, SplashCompanyFailureTest,
    ::testing::Values(
        CompanyFailure{"server_error", {500, "upstream exploded", "text/plain"},
                       "No se pudo cargar la empresa. El servidor tuvo un problema y no pudo atender la solicitud. "
                       "Inténtalo de nuevo en unos minutos."},
        CompanyFailure{"unreadable_reply", {200, "{not json", "application/json"},
                       "No se pudo cargar la empresa. La respuesta del contribuyente es inválida."},
        CompanyFailure{"forbidden_without_json", {403, "<html>Forbidden</html>", "text/html"},
                       "Tu usuario no tiene permiso para acceder a esta empresa. Pide al administrador que habilite "
                       "tu rol o inicia sesión con otra cuenta."}),
    [](const ::testing::TestParamInfo<CompanyFailure>& info) { return std::string(info.param.name); });

// Right after a verified sign-in the one-time token skips the biometric gate
// once, and the location first asked for is where the start-up ends.
TEST_F(SplashPageTest, TheSignInTokenSkipsTheGateOnceAndThePendingLocationIsKept) {
  storeDemoSession();
  // With an unfinished company the start-up would end at /configuration instead of the pending
  // location.
  completeDemoCompany();
  testing::awaitTask(container->read(preferencesServiceProvider)->saveBiometricEnabled(true));
  // Issued by the same container the app is built on, since the start-up has to recognise this
  // token when it reads it from the location.
  const QString token = container->read(sessionProvider)->issueOtpBootstrapToken();
  app = std::make_unique<App>(container.get());
  app->resize(1280, 800);
  // Navigates before the window is shown, so the start-up page already has both parameters. The
  // slash is encoded as %2F, so `redirect` decodes to /customers.
  app->router()->go("/?redirect=%2Fcustomers&otpBootstrap=" + token);
  app->show();
  EXPECT_TRUE(waitForLocation("/customers")) << app->router()->currentLocation().toStdString();
  // Biometrics are enabled above, so zero prompts here means that the token skipped the gate, not
  // that there was none.
  EXPECT_EQ(biometrics->prompts, 0);
  // The token worked once: it no longer opens the gate's way.
  EXPECT_FALSE(container->read(sessionProvider)->consumeOtpBootstrapToken(token));
}

// The role rules the app itself wires into its router: a cashier asking for
// the taxes page lands on the dashboard.
TEST_F(SplashPageTest, TheAppsRouterSendsACashierAwayFromTheTaxes) {
  storeDemoSession(QStringLiteral("CAJERO"));
  completeDemoCompany();
  start();
  // The start-up must have finished before the test navigates, or its own last step could still
  // change the location.
  ASSERT_TRUE(waitForLocation("/dashboard")) << app->router()->currentLocation().toStdString();
  app->router()->go("/taxes");
  EXPECT_TRUE(waitForLocation("/dashboard")) << app->router()->currentLocation().toStdString();
  // Pages the role may use open as asked.
  app->router()->go("/customers");
  EXPECT_TRUE(waitForLocation("/customers")) << app->router()->currentLocation().toStdString();
}

}  // namespace
}  // namespace tallora
