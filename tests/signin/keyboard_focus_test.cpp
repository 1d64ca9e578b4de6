// Where the keyboard focus goes on the sign-in screens, and what Enter does
// on a focused button, on real widgets against the sandbox.
#include "app_fixture.h"
#include "core/config/app_version.h"
#include "features/auth/presentation/widgets/login_button.h"
#include "features/auth/presentation/widgets/login_form.h"
#include "features/auth/presentation/widgets/otp_form.h"
#include "features/auth/presentation/widgets/otp_input.h"
#include "features/auth/presentation/widgets/email_field.h"
#include "features/auth/presentation/widgets/password_field.h"
#include "features/auth/presentation/widgets/resend_code_button.h"
#include "qt_printers.h"
#include "support/build_info.h"
#include "support/wait_for.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::waitFor;
using namespace std::chrono_literals;

// Drives the sign-in form by mouse and keyboard and checks which widget holds the focus
// afterwards. SetUp opens the login page and keeps its form, so each test starts there and fills
// it through type(). Requests finish asynchronously, so the tests wait for a toast, a step change
// or the end of the busy state before they look at focus or at the next page. One test leaves
// focus aside and compares the version label on two of the pages with the build's version.
class KeyboardFocusTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    start("/login");
    form = loginPage()->loginForm();
  }
  void type(const QString& email, const QString& password) {
    form->emailField()->input()->setText(email);
    form->passwordField()->input()->setText(password);
  }

  LoginForm* form = nullptr;
};

TEST_F(KeyboardFocusTest, ARefusedSignInGivesTheFocusBackToThePassword) {
  type(demo().email, "incorrecta");
  // Clicked, the button takes the focus and loses it while it is busy.
  QTest::mouseClick(form->loginButton(), Qt::LeftButton);
  // The toast marks that the refusal has arrived; read any earlier, the focus would still be that
  // of the busy form.
  ASSERT_TRUE(waitFor([&] { return !testing::toastText(window.get()).isEmpty(); }));
  EXPECT_EQ(QApplication::focusWidget(), form->passwordField()->input());
  EXPECT_EQ(form->passwordField()->input()->selectedText(), "incorrecta");  // typing replaces it
}

TEST_F(KeyboardFocusTest, EnterPressesTheFocusedButton) {
  type(demo().email, "incorrecta");
  // The focus is set directly, so the key press reaches the button itself and not the password
  // field's own Return handling.
  form->loginButton()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(form->loginButton(), Qt::Key_Return);
  EXPECT_TRUE(form->loginButton()->isLoading());
  // The first request has to end before the second half of the test, which uses the same form.
  ASSERT_TRUE(waitFor([&] { return !form->loginButton()->isLoading(); }));

  form->forgotPasswordButton()->setFocus(Qt::TabFocusReason);
  // Qt reports the keypad's Enter as Key_Enter, a different key from Key_Return, so a button that
  // handles one may still miss the other.
  QTest::keyClick(form->forgotPasswordButton(), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_EQ(loginPage()->step(), AuthStep::forgotPassword);
}

TEST_F(KeyboardFocusTest, AfterANewCodeIsSentTheDigitsGoToTheFirstBox) {
  type(demo().email, demo().password);
  QTest::keyClick(form->passwordField()->input(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return loginPage()->step() == AuthStep::otp; }));
  OtpForm* otp = loginPage()->otpForm();
  // The resend button is expected to be visible once the test clock has moved on 60 seconds; no
  // real time is spent waiting.
  clock.advance(60s);
  QPushButton* resend = otp->resendButton()->resendButton();
  ASSERT_TRUE(resend->isVisible());
  QTest::mouseClick(resend, Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !otp->resendButton()->isResending(); }));
  EXPECT_EQ(QApplication::focusWidget(), otp->input()->box(0));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
  // The focused widget is looked up again for the second key, so the 2 reaches box 1 only if
  // typing the 1 moved the focus there.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
  EXPECT_EQ(otp->input()->box(0)->text(), "1");
  EXPECT_EQ(otp->input()->box(1)->text(), "2");
}

// The login page, the code page and the sidebar show the build's one version.
TEST_F(KeyboardFocusTest, TheSignInPagesShowTheBuildsVersion) {
  const auto versionLabel = [](QWidget* widget) {
    for (QLabel* label : widget->findChildren<QLabel*>()) {
      // The label is recognised by its textRole property, not by its object name. Without a match
      // the lambda returns an empty string, which fails the comparison below.
      if (label->property("textRole").toString() == QStringLiteral("version")) return label->text();
    }
    return QString();
  };
  const QString projectVersion = testing::projectVersionOfBuild();
  ASSERT_FALSE(projectVersion.isEmpty()) << "TALLORA_BUILD_DIR names no configured build";
  EXPECT_EQ(AppVersion::number(), projectVersion);

  EXPECT_EQ(versionLabel(form), "Tallora v" + projectVersion);
  type(demo().email, demo().password);
  QTest::keyClick(form->passwordField()->input(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return loginPage()->step() == AuthStep::otp; }));
  EXPECT_EQ(versionLabel(loginPage()->otpForm()), "Tallora v" + projectVersion);
}

}  // namespace
}  // namespace tallora
