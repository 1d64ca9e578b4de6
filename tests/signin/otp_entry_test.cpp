// The one-time code step on real widgets, verifying against the sandbox.
#include "features/auth/data/datasources/auth_remote_data_source.h"
#include "features/auth/data/repositories/auth_repository_impl.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/auth/presentation/widgets/otp_form.h"
#include "features/auth/presentation/widgets/otp_input.h"
#include "features/auth/presentation/widgets/resend_code_button.h"
#include "support/manual_clock.h"
#include "qt_printers.h"
#include "signin_fixture.h"
#include "widget_helpers.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using namespace std::chrono_literals;
using testing::awaitTask;

// Puts the form in the state that follows a correct password. Requests to the sandbox take real
// time and are waited for, while the form's delays and countdown run on `clock` and move only with
// `advance`.
class OtpEntryTest : public testing::SigninFixture {
 protected:
  void SetUp() override {
    SigninFixture::SetUp();
    auto repository =
        std::make_shared<AuthRepositoryImpl>(std::make_shared<AuthRemoteDataSourceImpl>(api->client()));
    auth = std::make_shared<AuthProvider>(LoginUseCase(repository), VerifyOtpUseCase(repository));
    // The form needs the user that this login returns.
    awaitTask(auth->login(demo().email, demo().password));
    ASSERT_TRUE(auth->state().user);
    // Forgets the login above, so the first resend counts as hit 1.
    sandbox->resetHits();
    // A copy, so that a test can spoil the password used for resending without touching the demo
    // user.
    password = demo().password;
    form = new OtpForm(*auth->state().user, auth,
                       {.onSuccess = [this] { ++successes; },
                        .onBack = [this] { ++backs; },
                        .resendCode = [this] { return resendCode(auth, demo().email, password); }},
                       clock);
    window = testing::themedWindow(form, {560, 760}, 390);
  }

  // Takes its arguments by value so that the coroutine's frame keeps the provider and the strings
  // alive while the request is pending.
  static QCoro::Task<> resendCode(std::shared_ptr<AuthProvider> notifier, QString email, QString password) {
    co_await notifier->resendCode(email, password);
  }

  QLineEdit* box(int index) const { return form->input()->box(index); }
  QStringList boxTexts() const {
    QStringList texts;
    for (int i = 0; i < OtpInput::kLength; ++i) texts << box(i)->text();
    return texts;
  }
  // Differs from the right code even if that happens to be "000000". It is worked out on each
  // call, so it stays the same only while the sandbox keeps its code.
  QString wrongCode() const { return signin->otpCode() == "000000" ? "111111" : "000000"; }
  int verifications() const { return sandbox->hits("POST /auth/confirm-login"); }
  // The request runs on the real network stack; this waits for its answer.
  void waitForAnswer() { ASSERT_TRUE(QTest::qWaitFor([this] { return !auth->state().isLoading; }, 5000)); }

  // Declared before `window`, so the widgets that were given this clock are destroyed before it.
  testing::ManualClock clock;
  std::shared_ptr<AuthProvider> auth;
  OtpForm* form = nullptr;
  std::unique_ptr<QWidget> window;
  QString password;
  int successes = 0;
  int backs = 0;
};

// The paste goes into the third box, with spaces around the code, yet the digits must fill the row
// from the first box. Filling it submits without a button, and the hit count shows that six
// changed boxes sent one request.
TEST_F(OtpEntryTest, SixDigitsPastedIntoOneBoxFillAllAndSubmitOnce) {
  testing::screenshot(window.get(), "otp_entry");
  EXPECT_TRUE(box(0)->hasFocus());
  QApplication::clipboard()->setText(" " + signin->otpCode() + " ");
  QTest::keyClick(box(2), Qt::Key_V, Qt::ControlModifier);

  EXPECT_EQ(boxTexts().join(""), signin->otpCode());
  // Checked before any waiting: the form has to lock itself within the paste, not when the answer
  // arrives.
  EXPECT_EQ(form->status(), OtpStatus::loading);
  EXPECT_EQ(form->input()->findChild<QLabel*>("OtpStatusText")->text(), "Validando código...");
  EXPECT_FALSE(form->backButton()->isEnabled());
  EXPECT_FALSE(form->resendButton()->isShown());
  waitForAnswer();
  EXPECT_EQ(verifications(), 1);
  EXPECT_EQ(form->status(), OtpStatus::success);
  EXPECT_EQ(form->input()->findChild<QLabel*>("OtpStatusText")->text(), "Código verificado");

  // The success callback comes 900 ms after the answer: 899 is too early, 1 more fires it, and 5 s
  // later it has not come again.
  clock.advance(899ms);
  EXPECT_EQ(successes, 0);
  clock.advance(1ms);
  EXPECT_EQ(successes, 1);
  clock.advance(5s);
  EXPECT_EQ(successes, 1);
}

TEST_F(OtpEntryTest, TypingMovesAlongAndBackspaceInAnEmptyBoxClearsThePreviousOne) {
  QTest::keyClick(box(0), Qt::Key_A);
  EXPECT_EQ(box(0)->text(), "");  // only digits get in
  QTest::keyClicks(box(0), "4");
  QTest::keyClicks(box(1), "8");
  QTest::keyClicks(box(2), "2");
  ASSERT_TRUE(box(3)->hasFocus());

  // Box 3 is empty, so the key takes the digit of box 2 and the focus follows it there.
  QTest::keyClick(box(3), Qt::Key_Backspace);
  EXPECT_EQ(boxTexts(), (QStringList{"4", "8", "", "", "", ""}));
  EXPECT_TRUE(box(2)->hasFocus());

  QTest::keyClick(box(1), Qt::Key_Backspace);  // a box with a digit only loses its digit
  EXPECT_EQ(boxTexts(), (QStringList{"4", "", "", "", "", ""}));
  QTest::keyClick(box(0), Qt::Key_Backspace);
  // The first press removed the 4; this one finds the first box empty and must change nothing.
  QTest::keyClick(box(0), Qt::Key_Backspace);
  EXPECT_EQ(boxTexts(), (QStringList{"", "", "", "", "", ""}));  // the first box has no box before it
  // At most three boxes were filled, and an incomplete code is not sent.
  EXPECT_EQ(verifications(), 0);
}

TEST_F(OtpEntryTest, ARefusedCodeShowsTheFailureThenEmptiesTheBoxesAt900AndFreesThemAt1200) {
  // Each digit goes straight to its box, whatever has the focus; the sixth one submits.
  for (int i = 0; i < OtpInput::kLength; ++i) QTest::keyClicks(box(i), wrongCode().mid(i, 1));
  // While the code is checked no widget of the form may hold the focus; having no focus at all
  // also counts.
  EXPECT_EQ(QApplication::focusWidget() == nullptr || !form->isAncestorOf(QApplication::focusWidget()), true);
  waitForAnswer();
  EXPECT_EQ(form->status(), OtpStatus::error);
  EXPECT_EQ(form->input()->findChild<QLabel*>("OtpStatusText")->text(), "Código incorrecto");
  EXPECT_EQ(testing::toastText(window.get()), "Código incorrecto o expirado.");
  EXPECT_FALSE(auth->state().errorMessage);  // cleared once shown
  EXPECT_EQ(auth->state().user, form->user());

  // Measured from the answer: the digits stay until 900 ms, then the empty boxes remain locked for
  // 300 more. The steps 899, 1, 299 and 1 stop just before and exactly at each change.
  clock.advance(899ms);
  EXPECT_EQ(boxTexts().join(""), wrongCode());
  clock.advance(1ms);
  EXPECT_EQ(boxTexts().join(""), "");
  clock.advance(299ms);
  EXPECT_FALSE(box(0)->isEnabled());
  EXPECT_EQ(form->status(), OtpStatus::error);
  clock.advance(1ms);
  EXPECT_EQ(form->status(), OtpStatus::idle);
  EXPECT_TRUE(box(0)->isEnabled());
  EXPECT_TRUE(box(0)->hasFocus());

  // The same code may be sent again once the refusal has cleared the guard.
  QApplication::clipboard()->setText(wrongCode());
  QTest::keyClick(box(0), Qt::Key_V, Qt::ControlModifier);
  waitForAnswer();
  EXPECT_EQ(verifications(), 2);

  // Lets the second refusal run its full 1200 ms, so the back button is clicked on an idle form.
  clock.advance(1200ms);
  QTest::mouseClick(form->backButton(), Qt::LeftButton);
  EXPECT_EQ(backs, 1);
}

// The steps 1 s, 58 s and 1 s add up to the full minute and stop at 00:59, 00:01 and the button.
TEST_F(OtpEntryTest, TheCountdownReadsOneMinuteThenOffersAResendThatReallyAsksForANewCode) {
  ResendCodeButton* resend = form->resendButton();
  EXPECT_EQ(resend->countdownLabel()->text(), "Podrás solicitar uno nuevo en 01:00");
  EXPECT_FALSE(resend->resendButton()->isVisible());
  clock.advance(1s);
  EXPECT_EQ(resend->countdownLabel()->text(), "Podrás solicitar uno nuevo en 00:59");
  clock.advance(58s);
  EXPECT_EQ(resend->timeText(), "00:01");
  clock.advance(1s);
  ASSERT_TRUE(resend->resendButton()->isVisible());
  EXPECT_EQ(resend->resendButton()->text(), "Reenviar código");
  testing::screenshot(window.get(), "otp_resend");

  // A failed resend says so and leaves the button ready for another try.
  password = "cambiada";
  QTest::mouseClick(resend->resendButton(), Qt::LeftButton);
  EXPECT_EQ(resend->resendButton()->text(), "Reenviando...");
  EXPECT_FALSE(resend->resendButton()->isEnabled());
  // The request needs real time, which the manual clock does not pass, so the wait watches the
  // flag.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !resend->isResending(); }, 5000));
  EXPECT_EQ(sandbox->hits("POST /auth/login"), 1);
  // The server's own words, never a failure's technical text form.
  EXPECT_EQ(testing::toastText(window.get()), "No se pudo reenviar el código: Correo o contraseña incorrectos.");
  // A failure must not start a new countdown, or the user would wait another minute before trying
  // again; only the successful resend below goes back to 01:00.
  EXPECT_EQ(resend->secondsRemaining(), 0);

  password = demo().password;
  QTest::mouseClick(resend->resendButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !resend->isResending(); }, 5000));
  EXPECT_EQ(sandbox->hits("POST /auth/login"), 2);
  EXPECT_EQ(resend->countdownLabel()->text(), "Podrás solicitar uno nuevo en 01:00");
}

}  // namespace
}  // namespace tallora
