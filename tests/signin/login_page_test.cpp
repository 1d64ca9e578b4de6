// The sign-in page on real widgets with the app's own providers, against the sandbox.
#include "app_fixture.h"
#include "core/auth/session_notifier.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/auth/presentation/widgets/account_chooser.h"
#include "features/auth/presentation/widgets/email_field.h"
#include "features/auth/presentation/widgets/forgot_password_form.h"
#include "features/auth/presentation/widgets/login_button.h"
#include "features/auth/presentation/widgets/login_form.h"
#include "features/auth/presentation/widgets/otp_form.h"
#include "features/auth/presentation/widgets/otp_input.h"
#include "features/auth/presentation/widgets/password_field.h"
#include "features/auth/presentation/widgets/resend_code_button.h"
#include "presentation/widgets/elided_label.h"
#include "qt_printers.h"
#include "support/log_capture.h"
#include "support/wait_for.h"

#include <QClipboard>
#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::waitFor;
using namespace std::chrono_literals;
using testing::awaitTask;

// Runs the sign-in page through whole flows: password and mailed code, password recovery, saved
// accounts, signing out, and the notice after a session has ended. Each test calls start() itself,
// because several must save accounts or end a session before the page opens. Actions go in as
// clicks and key presses, and results are read from the widgets, the session state, the storage
// and the requests the sandbox received. The test clock is advanced by hand where a step depends
// on elapsed time, while waitFor covers the asynchronous replies.
class LoginPageTest : public testing::AppFixture {
 protected:
  void type(const QString& email, const QString& password) {
    LoginForm* form = loginPage()->loginForm();
    form->emailField()->input()->setText(email);
    form->passwordField()->input()->setText(password);
  }
  // Submits with Return in the password field, so the form's keyboard path is what the tests
  // exercise.
  void submit() { QTest::keyClick(loginPage()->loginForm()->passwordField()->input(), Qt::Key_Return); }
  // Asks the session service afresh on each call, so it can be polled inside waitFor.
  QList<Session> savedAccounts() { return awaitTask(container->read(sessionServiceProvider)->getSavedSessions()); }
};

TEST_F(LoginPageTest, SignsInWithTheMailedCodeAndHandsTheSessionOverWithABootstrapToken) {
  start("/login");
  testing::screenshot(window.get(), "login_form");
  LoginForm* form = loginPage()->loginForm();
  EXPECT_TRUE(form->emailField()->input()->hasFocus());  // the first empty field
  // Both fields are still empty here, and each is expected to show its own message.
  submit();
  EXPECT_EQ(form->emailField()->errorText(), "Ingrese su correo electrónico");
  EXPECT_EQ(form->passwordField()->errorText(), "Ingrese su contraseña");

  type("  " + demo().email + " ", "incorrecta");
  submit();
  // Checked with no wait in between: the button has to be busy by the time the key press returns,
  // before a reply could be processed.
  EXPECT_TRUE(form->loginButton()->isLoading());
  ASSERT_TRUE(waitFor([&] { return !testing::toastText(window.get()).isEmpty(); }));
  EXPECT_TRUE(testing::toastText(window.get()).contains("Correo o contraseña incorrectos."));
  EXPECT_EQ(loginPage()->step(), AuthStep::login);
  EXPECT_FALSE(form->loginButton()->isLoading());

  type("  " + demo().email + " ", demo().password);
  submit();
  ASSERT_TRUE(waitFor([&] { return loginPage()->step() == AuthStep::otp; }));
  OtpForm* otp = loginPage()->otpForm();
  EXPECT_EQ(otp->objectName(), "otp-" + demo().userId);
  // The quotes are part of the searched text, so an address sent with its surrounding spaces would
  // not match.
  EXPECT_TRUE(sandbox->requests().back().body.contains(("\"" + demo().email + "\"").toUtf8()));  // sent trimmed
  QApplication::processEvents();
  testing::screenshot(window.get(), "login_otp");

  // "Reenviar código" repeats the first step with the credentials still typed.
  clock.advance(60s);
  QTest::mouseClick(otp->findChild<QPushButton*>("ResendButton"), Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return !otp->resendButton()->isResending(); }));
  // The three hits are the refused password, the accepted one and the resend. The empty submit at
  // the start added none, so the form's own check stopped it.
  EXPECT_EQ(sandbox->hits("POST /auth/login"), 3);

  // value_or makes a missing token and an empty one count the same; either means that nothing
  // usable is stored.
  EXPECT_TRUE(awaitTask(storage->getAccessToken()).value_or("").isEmpty());  // nothing stored before the hand-over
  QApplication::clipboard()->setText(signin->otpCode());
  // The whole code is pasted into the first box, and the form goes on to verify it without a
  // button being pressed.
  QTest::keyClick(otp->input()->box(0), Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(waitFor([&] { return otp->status() == OtpStatus::success; }))
      << toString(otp->status()).toStdString() << testing::toastText(window.get()).toStdString();
  EXPECT_TRUE(awaitTask(storage->getAccessToken()).value_or("").isEmpty());
  // Success is shown first and the hand-over follows on the test clock. Until this advance the
  // storage is still without a token, as the line above checks.
  clock.advance(900ms);
  ASSERT_TRUE(waitFor([&] { return location().startsWith("/?otpBootstrap="); }));

  const SessionState state = session()->state();
  ASSERT_TRUE(state.isAuthenticated);
  EXPECT_EQ(state.session->userId, demo().userId);
  EXPECT_EQ(state.session->tenantId, demo().tenantId);
  EXPECT_FALSE(state.isSwitchingAccount);
  EXPECT_EQ(awaitTask(storage->getAccessToken()), state.session->accessToken);
  ASSERT_EQ(savedAccounts().size(), 1);
  EXPECT_EQ(savedAccounts()[0].email, demo().email);  // for signing in again once the session is gone
  EXPECT_FALSE(container->read(authProvider)->state().session);  // the flow forgot the verified tokens
  // Cutting off the fixed prefix leaves the token alone, which is what the session notifier
  // expects.
  const QString token = location().mid(QStringLiteral("/?otpBootstrap=").size());
  // The token works once: the first call accepts it and the second, with the same value, is
  // refused.
  EXPECT_TRUE(session()->consumeOtpBootstrapToken(token));
  EXPECT_FALSE(session()->consumeOtpBootstrapToken(token));
}

TEST_F(LoginPageTest, BackFromTheCodeKeepsWhatWasTypedAndRecoveryStartsWithTheTypedAddress) {
  start("/login");
  type(demo().email, demo().password);
  submit();
  ASSERT_TRUE(waitFor([&] { return loginPage()->step() == AuthStep::otp; }));
  QTest::mouseClick(loginPage()->otpForm()->backButton(), Qt::LeftButton);
  EXPECT_EQ(loginPage()->step(), AuthStep::login);
  EXPECT_EQ(loginPage()->loginForm()->emailField()->text(), demo().email);
  EXPECT_EQ(loginPage()->loginForm()->passwordField()->text(), demo().password);

  // The spaces are there to tell two things apart: the recovery form receives the text exactly as
  // typed, while the request carries the trimmed address.
  type("  " + demo().email + "  ", demo().password);
  QTest::mouseClick(loginPage()->loginForm()->forgotPasswordButton(), Qt::LeftButton);
  ForgotPasswordForm* recovery = loginPage()->forgotPasswordForm();
  ASSERT_TRUE(recovery);
  EXPECT_EQ(recovery->emailField()->text(), "  " + demo().email + "  ");
  QTest::keyClick(recovery->emailField()->input(), Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return recovery->isSent(); }));
  // FullyDecoded undoes any percent-encoding in the query, so the value can be compared with the
  // plain address.
  EXPECT_EQ(sandbox->requests().back().query.queryItemValue("email", QUrl::FullyDecoded), demo().email);
  EXPECT_TRUE(signin->lastResetToken(demo().email));
  EXPECT_FALSE(recovery->sendButton()->isVisible());
  QTest::mouseClick(recovery->backButton(), Qt::LeftButton);
  EXPECT_EQ(loginPage()->step(), AuthStep::login);
}

TEST_F(LoginPageTest, SavedAccountsAreOfferedAndASwitchOpensTheDashboardOrKeepsThePreviousAccount) {
  Session demoAccount = sessionOf(demo().userId, demo().tenantId, demo().fullName);
  demoAccount.companyName = QStringLiteral("Comercial Andina S.A.");
  // This account has a blank name, no company name and a company that cannot be loaded, so it
  // covers the fallback texts as well as the failed switch.
  const Session unknown = sessionOf("u-9", "tenant-sin-empresa", "  ", "CASHIER");
  awaitTask(session()->saveSession(demoAccount));  // signed in; the demo account is active
  awaitTask(container->read(sessionServiceProvider)->saveSession(unknown));
  // The demo account is saved a second time, yet two cards are expected below: saving the same
  // account again replaces its entry and adds none.
  awaitTask(container->read(sessionServiceProvider)->saveSession(demoAccount));
  session()->activateStagedSession(demoAccount);
  start("/login");
  AccountChooser* chooser = loginPage()->accountChooser();
  ASSERT_TRUE(waitFor([&] { return chooser->cards().size() == 2; }));
  testing::screenshot(window.get(), "login_accounts");
  EXPECT_TRUE(chooser->isVisible());
  EXPECT_FALSE(loginPage()->loginForm()->isVisible());
  // A blank name has no first letter to show, so the avatar falls back to E and the card's title
  // to a general text.
  EXPECT_EQ(AccountChooser::avatarLetter("  "), "E");
  EXPECT_EQ(chooser->cards()[1]->findChild<QLabel*>("AccountName")->text(), "Cuenta de empresa");
  EXPECT_EQ(chooser->cards()[0]->findChild<QLabel*>("AccountAvatar")->text(), "D");
  // The company by its name where the session brought one, by its id otherwise.
  const auto detail = [&](int card) { return chooser->cards()[card]->findChild<ElidedLabel*>("AccountDetail")->fullText(); };
  // The detail line joins the role and the company with a middle dot. fullText() is read because
  // an elided label may paint a shortened text.
  EXPECT_EQ(detail(0), "OWNER · Comercial Andina S.A.");
  EXPECT_EQ(detail(1), "CASHIER · Empresa tenant-sin-empresa");

  // A company that cannot be loaded leaves the previous account active.
  QTest::mouseClick(chooser->cards()[1], Qt::LeftButton);
  // Waiting for the switch to end works because the click has already begun it; the toast checked
  // next shows that it ran and failed.
  ASSERT_TRUE(waitFor([&] { return !loginPage()->isSwitching(); }));
  EXPECT_FALSE(testing::toastText(window.get()).isEmpty());
  EXPECT_EQ(location(), "/login");
  EXPECT_EQ(session()->state().session->tenantId, demo().tenantId);
  // State and storage are checked separately, since a failed switch could restore one and leave
  // the other on the new company.
  EXPECT_EQ(awaitTask(storage->getTenantId()), demo().tenantId);
  EXPECT_EQ(savedAccounts().size(), 2);

  // The list may be rebuilt after the failed switch, so the test waits for both accounts, the demo
  // one in front and its card enabled. A disabled widget ignores the click that follows.
  ASSERT_TRUE(waitFor([&] {
    return chooser->accounts().size() == 2 && chooser->accounts()[0].tenantId == demo().tenantId &&
           chooser->cards()[0]->isEnabled();
  }));
  QTest::mouseClick(chooser->cards()[0], Qt::LeftButton);
  ASSERT_TRUE(waitFor([&] { return location() == "/dashboard"; })) << testing::toastText(window.get()).toStdString();
  EXPECT_EQ(session()->state().session->tenantId, demo().tenantId);
  EXPECT_FALSE(session()->state().isSwitchingAccount);
}

// The server forgot every session (a restart with a new key): the saved
// account opens the password form with its address instead of failing again.
TEST_F(LoginPageTest, ASavedAccountWhoseSessionIsGoneOpensThePasswordSignInWithItsAddress) {
  Session forgotten = sessionOf(demo().userId, demo().tenantId, demo().fullName);
  forgotten.email = demo().email;
  const auto sessions = container->read(sessionServiceProvider);
  awaitTask(sessions->saveSession(forgotten));
  // The active session's keys carry no address; reading them back keeps the saved one's.
  ASSERT_TRUE(awaitTask(sessions->getSession()));
  // Clearing the active session must leave the saved entry in place, address included, because
  // that entry is what the chooser offers.
  awaitTask(sessions->clearSession());
  ASSERT_EQ(savedAccounts().size(), 1);
  EXPECT_EQ(savedAccounts()[0].email, demo().email);
  sandbox::SandboxAuth::of(*sandbox)->setSecret("otra-clave-tras-reiniciar");
  // A new signing key alone could still be overcome by refreshing the session. Refusing the
  // refresh as well leaves the password as the way in.
  sandbox::SandboxAuth::of(*sandbox)->setRefreshRefused(true);

  start("/login");
  AccountChooser* chooser = loginPage()->accountChooser();
  ASSERT_TRUE(waitFor([&] { return chooser->cards().size() == 1 && chooser->cards()[0]->isEnabled(); }));
  QTest::mouseClick(chooser->cards()[0], Qt::LeftButton);
  LoginForm* form = loginPage()->loginForm();
  ASSERT_TRUE(waitFor([&] { return form->isVisible(); })) << testing::toastText(window.get()).toStdString();
  EXPECT_FALSE(chooser->isVisible());
  EXPECT_FALSE(loginPage()->isSwitching());
  EXPECT_EQ(form->emailField()->input()->text(), demo().email);
  EXPECT_TRUE(form->passwordField()->input()->text().isEmpty());
  // With the address filled in, the empty password is the next thing to type, so the focus belongs
  // there.
  EXPECT_TRUE(form->passwordField()->input()->hasFocus());
  EXPECT_TRUE(loginPage()->backToAccountsButton()->isVisible());
  const QString toast = testing::toastText(window.get());
  EXPECT_TRUE(toast.contains("Vuelve a ingresar con tu contraseña")) << toast.toStdString();
  // The server's own wording must not reach the user, who gets the request to enter the password
  // again instead.
  EXPECT_FALSE(toast.contains("Token inválido")) << toast.toStdString();
  EXPECT_EQ(location(), "/login");
  EXPECT_FALSE(session()->state().isAuthenticated);
  EXPECT_EQ(savedAccounts().size(), 1);  // kept until the new sign-in replaces it
  testing::screenshot(window.get(), "login_session_gone");

  // The password signs in again (the code step comes next).
  type(demo().email, demo().password);
  submit();
  EXPECT_TRUE(waitFor([&] { return loginPage()->step() == AuthStep::otp; }));
}

TEST_F(LoginPageTest, AddingAnAccountShowsTheFormAtOnceWithoutTheWayBackToTheAccounts) {
  awaitTask(container->read(sessionServiceProvider)
                ->saveSession(sessionOf(demo().userId, demo().tenantId, demo().fullName)));
  start("/login?addAccount=true");
  // One round of event processing replaces waitFor on purpose: the form has to be there at once,
  // not after the accounts have loaded.
  QApplication::processEvents();
  EXPECT_TRUE(loginPage()->loginForm()->isVisible());
  EXPECT_FALSE(loginPage()->accountChooser()->isVisible());
  EXPECT_FALSE(loginPage()->backToAccountsButton()->isVisible());
}

TEST_F(LoginPageTest, SigningOutOfEveryAccountForgetsThemAll) {
  const Session demoAccount = sessionOf(demo().userId, demo().tenantId, demo().fullName);
  // Two accounts go straight to the service and the demo one through the notifier, which makes it
  // the signed-in session. The test thus covers saved accounts and the active one together.
  for (const Session& saved : {sessionOf("u-7", "tenant-7", "Siete"), sessionOf("u-8", "tenant-8", "Ocho")}) {
    awaitTask(container->read(sessionServiceProvider)->saveSession(saved));
  }
  awaitTask(session()->saveSession(demoAccount));
  start("/login");
  AccountChooser* chooser = loginPage()->accountChooser();
  ASSERT_TRUE(waitFor([&] { return chooser->cards().size() == 3; }));
  auto* logoutAll = chooser->findChild<QPushButton*>("LogoutAllButton");
  ASSERT_TRUE(logoutAll);
  EXPECT_EQ(logoutAll->text(), "Cerrar sesión de todas las cuentas");
  QTest::mouseClick(logoutAll, Qt::LeftButton);
  // Both conditions are polled together, as the saved list and the session state may be cleared at
  // different moments.
  ASSERT_TRUE(waitFor([&] { return savedAccounts().isEmpty() && !session()->state().isAuthenticated; }));
  EXPECT_FALSE(session()->state().session);
  // Stricter than the earlier checks with value_or: the token has to be absent, and an empty
  // string would fail.
  EXPECT_EQ(awaitTask(storage->getAccessToken()), std::nullopt);
  EXPECT_TRUE(waitFor([&] { return loginPage()->loginForm()->isVisible(); }));
}

// The first ancestor up to `top` that cuts off part of `widget`, named with
// both rectangles; empty when it shows whole.
QString cutBy(QWidget* widget, QWidget* top) {
  // Places the widget's rectangle in the coordinates of one ancestor after another, because any of
  // them can clip it. For example, a widget 100 wide at x 350 covers 350 to 449; in a parent 420
  // wide, which ends at 419, it is reported as cut.
  for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
    const QRect shown(widget->mapTo(parent, QPoint()), widget->size());
    if (!parent->rect().contains(shown)) {
      // The first arg() fills %1, and the call with three arguments then fills %2 to %4 in one go.
      return QStringLiteral("%1 %2 cut by %3 %4")
          .arg(QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName())
          .arg(QDebug::toString(shown), QString::fromLatin1(parent->metaObject()->className()) + u' ' +
                                            parent->objectName(),
               QDebug::toString(parent->rect()));
    }
    // The test for the top comes after the rectangle check, so the top itself is included and its
    // own ancestors are not.
    if (parent == top) break;
  }
  return QString();
}

// From a phone-wide window to a wide one, the chooser and the form fit the
// width (nothing scrolls sideways) and every control, title and text can be
// scrolled into view whole; the picture's words stay on the page.
TEST_F(LoginPageTest, EveryControlOfTheChooserAndTheFormIsReachableAtEveryWidth) {
  awaitTask(container->read(sessionServiceProvider)->saveSession(sessionOf("u-7", "tenant-7", "Siete")));
  awaitTask(container->read(sessionServiceProvider)->saveSession(sessionOf("u-8", "tenant-8", "Ocho")));
  start("/login");
  AccountChooser* chooser = loginPage()->accountChooser();
  ASSERT_TRUE(waitFor([&] { return chooser->cards().size() == 2; }));
  // The chooser has to come first: its button for adding an account is what brings up the form for
  // the second round.
  for (const bool form : {false, true}) {
    if (form) QTest::mouseClick(chooser->findChild<QPushButton*>("AddAccountButton"), Qt::LeftButton);
    // One side is cast to QWidget* because the two pointers are of unrelated widget classes and
    // the conditional needs a common type.
    QWidget* content = form ? static_cast<QWidget*>(loginPage()->loginForm()) : chooser;
    ASSERT_TRUE(waitFor([&] { return content->isVisible(); }));
    for (const int width : {420, 1100, 1366}) {
      window->resize(width, 800);
      // Animations are brought to their end first, so that the positions measured below are final
      // ones.
      testing::finishAnimations(loginPage());
      // The header restyles itself for the width, which lays the page out again.
      for (int pass = 0; pass < 3; ++pass) {
        // Delivers pending layout requests right away. Handling them can post new ones, for the
        // header and then for the page around it, hence the repeated passes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
      }
      const QString where = QStringLiteral("%1 at %2").arg(form ? "form" : "chooser").arg(width);
      auto* scroll = loginPage()->findChild<QScrollArea*>();
      ASSERT_TRUE(scroll) << where.toStdString();
      // A maximum of 0 means that the scroll bar has no range, so the content is no wider than the
      // view.
      EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << where.toStdString();
      QList<QWidget*> parts;
      for (QWidget* part : content->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(part);
        const bool readable = label && !label->text().isEmpty();
        // Picks what a user reads or operates: labels with text, buttons and line edits. Hidden
        // parts and labels without text are left out, as there is nothing to scroll to.
        if (part->isVisible() && (readable || qobject_cast<QAbstractButton*>(part) || qobject_cast<QLineEdit*>(part))) {
          parts << part;
        }
      }
      // Without this check an empty list would skip the loop and the test would pass without
      // having looked at anything.
      ASSERT_FALSE(parts.isEmpty()) << where.toStdString();
      for (QWidget* part : parts) {
        // Each part is scrolled to in turn, with no margin, so being below the fold is fine and
        // being cut after scrolling is not.
        scroll->ensureWidgetVisible(part, 0, 0);
        EXPECT_EQ(cutBy(part, loginPage()), QString()) << where.toStdString();
      }
      // These labels belong to the page and not to the chooser or the form, so the search through
      // content above does not cover them.
      for (const char* words : {"ShowcaseHeadline", "ShowcaseLine"}) {
        auto* label = loginPage()->findChild<QLabel*>(words);
        ASSERT_TRUE(label);
        scroll->ensureWidgetVisible(label, 0, 0);
        EXPECT_TRUE(label->isVisible()) << words << " " << where.toStdString();
        EXPECT_EQ(cutBy(label, loginPage()), QString()) << where.toStdString();
      }
    }
  }
  testing::screenshot(window.get(), "login_form_narrow");
}

// A session the server ended says why on the page the user lands on, once.
TEST_F(LoginPageTest, ASessionEndedWithoutAskingIsExplainedOnTheLoginPage) {
  const Session demoAccount = sessionOf(demo().userId, demo().tenantId, demo().fullName);
  awaitTask(session()->saveSession(demoAccount));
  // The capture starts before the session is ended, so the closing line falls within it.
  testing::LogCapture logs;
  awaitTask(session()->endSession(SessionNotifier::revokedSessionNotice(), QStringLiteral("prueba de revocación")));
  EXPECT_FALSE(session()->state().isAuthenticated);
  // Exactly one line is expected; a second would mean that the same ending was handled twice.
  EXPECT_EQ(logs.lines().filter("[SESSION] Sesión cerrada").size(), 1);
  // The page opens after the session has ended, so the notice must survive in the session state
  // until then.
  start("/login");
  QFrame* notice = loginPage()->sessionEndNotice();
  ASSERT_TRUE(waitFor([&] { return notice->isVisible(); }));
  EXPECT_EQ(notice->findChild<QLabel*>("AuthNoticeText")->text(), SessionNotifier::revokedSessionNotice());
  testing::screenshot(window.get(), "login_session_ended");
  // Showing the notice also removes it from the state, which keeps a later visit to the page from
  // repeating it.
  ASSERT_TRUE(waitFor([&] { return !session()->state().endNotice; }));  // shown once

  // Signing out on purpose leaves nothing to explain.
  awaitTask(session()->saveSession(demoAccount));
  // The session is saved again first, so that logout() has something to end; unlike endSession()
  // above, it takes no notice text.
  awaitTask(session()->logout());
  EXPECT_FALSE(session()->state().endNotice);
}

}  // namespace
}  // namespace tallora
