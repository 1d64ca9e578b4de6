// The whole first contact on the real app: onboarding, sign-in with the mailed
// code, the hand-over to "/" and the dashboard; then a second start that
// restores the stored session. Real widgets, real HTTP against the sandbox.
#include "app/app.h"
#include "app/router/app_router.h"
#include "core/auth/session_providers.h"
#include "features/auth/presentation/pages/login_page.h"
#include "features/auth/presentation/pages/reset_password_page.h"
#include "features/auth/presentation/widgets/app_text_field.h"
#include "features/auth/presentation/widgets/email_field.h"
#include "features/auth/presentation/widgets/login_form.h"
#include "features/auth/presentation/widgets/otp_form.h"
#include "features/auth/presentation/widgets/otp_input.h"
#include "features/auth/presentation/widgets/password_field.h"
#include "features/onboarding/presentation/pages/onboarding_page.h"
#include "sandbox_api/taxpayer_routes.h"
#include "signin_fixture.h"
#include "support/app_container.h"
#include "widget_helpers.h"
#include "support/wait_for.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::waitFor;
class EndToEndTest : public testing::SigninFixture {
 protected:
  void SetUp() override {
    SigninFixture::SetUp();
    // A fully configured company, so a signed-in start ends on the dashboard.
    auto* companies = sandbox::SandboxTaxpayers::of(*sandbox);
    const QString tenant = sandbox::SandboxTaxpayers::kDemoTenantId;
    companies->setTaxpayerField(tenant, QStringLiteral("hasSignature"), true);
    companies->setTaxpayerField(tenant, QStringLiteral("hasLogo"), true);
    companies->setTaxpayerField(tenant, QStringLiteral("configurate"), false);
  }

  // A new start of the app over the same secure store, as after a restart;
  // opened at `location` as by a link the program was started with.
  void startApp(const QString& location = QStringLiteral("/")) {
    app.reset();
    container = testing::appContainer(storage);
    app = std::make_unique<App>(container.get(), nullptr, location);
    app->resize(1280, 800);
    app->show();
    QApplication::setActiveWindow(app.get());
  }

  QString location() const { return app->router()->currentLocation(); }

  std::unique_ptr<ProviderContainer> container;
  std::unique_ptr<App> app;
};

TEST_F(EndToEndTest, OnboardingSignInAndTheNextStartRestoresTheSession) {
  startApp();
  ASSERT_TRUE(waitFor([&] { return location() == "/onboarding"; })) << location().toStdString();
  auto* onboarding = app->findChild<OnboardingPage*>();
  ASSERT_TRUE(onboarding);
  QTest::mouseClick(onboarding->haveAccountButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return app->findChild<LoginPage*>() != nullptr; }));
  EXPECT_EQ(location(), "/login");

  LoginPage* login = app->findChild<LoginPage*>();
  login->loginForm()->emailField()->input()->setText(demo().email);
  login->loginForm()->passwordField()->input()->setText(demo().password);
  QTest::keyClick(login->loginForm()->passwordField()->input(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return login->step() == AuthStep::otp; })) << testing::toastText(app.get()).toStdString();

  QApplication::clipboard()->setText(signin->otpCode());
  QTest::keyClick(login->otpForm()->input()->box(0), Qt::Key_V, Qt::ControlModifier);
  // The hand-over opens "/" with the one-time token, which skips the biometric
  // gate; the splash loads the company and opens the dashboard.
  ASSERT_TRUE(waitFor([&] { return location() == "/dashboard"; })) << location().toStdString();
  EXPECT_TRUE(container->read(sessionProvider)->state().isAuthenticated);
  EXPECT_EQ(container->read(sessionProvider)->state().session->tenantId, demo().tenantId);

  startApp();
  ASSERT_TRUE(waitFor([&] { return location() == "/dashboard"; })) << location().toStdString();
  EXPECT_EQ(container->read(sessionProvider)->state().session->userId, demo().userId);
  EXPECT_EQ(sandbox->hits("POST /auth/login"), 1);
}

// Opened by the recovery link, the app has not read any session yet; once the
// password is saved, "Iniciar sesión" leads to the sign-in form, not to the
// first-start carousel.
TEST_F(EndToEndTest, AfterAPasswordResetSignInOpensTheSignInForm) {
  const QString token = *signin->issueResetToken(demo().email);
  startApp("/reset-password?token=" + token);
  auto* reset = app->findChild<ResetPasswordPage*>();
  ASSERT_TRUE(reset);
  reset->newPasswordField()->input()->setText("Nueva-clave1");
  reset->confirmationField()->input()->setText("Nueva-clave1");
  QTest::mouseClick(reset->saveButton(), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return reset->isDone(); })) << testing::toastText(app.get()).toStdString();

  QTest::mouseClick(reset->findChild<QPushButton*>("DoneSignInButton"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return app->findChild<LoginPage*>() != nullptr; })) << location().toStdString();
  EXPECT_EQ(location(), "/login");
  EXPECT_FALSE(app->findChild<OnboardingPage*>());
}

}  // namespace
}  // namespace tallora
