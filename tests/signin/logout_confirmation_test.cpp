// The logout confirmation on real widgets, over a session signed by the sandbox.
#include "app_fixture.h"
#include "core/auth/session_notifier.h"
#include "features/auth/presentation/widgets/logout_confirmation.h"
#include "qt_printers.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::awaitTask;

// Opens the logout confirmation over the dashboard and checks what it shows and what each way of
// closing it does to the session. SetUp stores two accounts, one of them active, so that the tests
// can tell signing out of one from signing out of both. show() returns a task while the dialog is
// still open; a test clicks first and then awaits that task. The last test checks the name and
// initials helpers directly, without the dialog.
class LogoutConfirmationTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    other = sessionOf("u-2", "tenant-2", "Otra Empresa");
    // The uneven spaces are deliberate: the dialog trims the ends and keeps the inner ones, and
    // the badge takes M and Ñ from the first and last words.
    active = sessionOf(demo().userId, demo().tenantId, "  María   José  de la   Ñusta ");
    awaitTask(container->read(sessionServiceProvider)->saveSession(other));
    // Saved through the notifier, unlike the other account, so this is the one that session()
    // reports as signed in.
    awaitTask(session()->saveSession(active));
    start("/dashboard");
  }
  QWidget* dialog() const { return window->findChild<QWidget*>("LogoutDialog"); }
  QString labelText(const char* name) const { return dialog()->findChild<QLabel*>(name)->text(); }
  QStringList savedTenants() {
    QStringList tenants;
    for (const Session& saved : awaitTask(container->read(sessionServiceProvider)->getSavedSessions())) {
      tenants << saved.tenantId;
    }
    return tenants;
  }

  Session active;
  Session other;
};

TEST_F(LogoutConfirmationTest, NamesTheUserAndCancelLeavesTheSessionAlone) {
  auto shown = LogoutConfirmation::show(hosted, *container);
  ASSERT_TRUE(dialog());
  EXPECT_EQ(labelText("LogoutName"), "María   José  de la   Ñusta");
  EXPECT_EQ(labelText("LogoutBadge"), "MÑ");
  EXPECT_EQ(labelText("LogoutQuestion"), "¿Quieres cerrar sesión en Tallora?");
  testing::screenshot(window.get(), "logout_confirmation");
  QTest::mouseClick(dialog()->findChild<QPushButton*>("LogoutCancel"), Qt::LeftButton);
  // Awaiting before the click would never return, since the task ends when the dialog is closed.
  awaitTask(std::move(shown));
  // Accepts a dialog that is gone as well as one that is merely hidden, as a widget may be deleted
  // some time after it closes.
  EXPECT_FALSE(window->findChild<QWidget*>("LogoutDialog") && dialog()->isVisible());

  // A click on the barrier cancels as well.
  auto again = LogoutConfirmation::show(hosted, *container);
  // The dialog widget includes the barrier, and a point 5 pixels from its corner lies outside the
  // panel with the buttons.
  QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(5, 5));
  awaitTask(std::move(again));
  EXPECT_TRUE(session()->state().isAuthenticated);
  EXPECT_EQ(session()->state().session, active);
  EXPECT_EQ(savedTenants().size(), 2);
}

TEST_F(LogoutConfirmationTest, ConfirmingSignsOutOnlyTheActiveAccount) {
  auto shown = LogoutConfirmation::show(hosted, *container);
  QTest::mouseClick(dialog()->findChild<QPushButton*>("LogoutConfirm"), Qt::LeftButton);
  awaitTask(std::move(shown));
  // Signing out goes on after the dialog's task has ended, so the test waits until the state is
  // both signed out and no longer loading.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !session()->state().isAuthenticated && !session()->state().isLoading; }));
  EXPECT_FALSE(session()->state().session);
  EXPECT_TRUE(session()->state().isInitialized);
  EXPECT_EQ(savedTenants(), QStringList{"tenant-2"});
}

TEST_F(LogoutConfirmationTest, NamesAndInitials) {
  const struct {
    std::optional<QString> name;
    QString shown;
    QString initials;
  } cases[] = {
      {std::nullopt, "Usuario", "U"},
      {"   ", "Usuario", "U"},
      {"ana", "ana", "A"},
      {" élida  ruiz  ", "élida  ruiz", "ÉR"},
  };
  for (const auto& c : cases) {
    // The initials are taken from the normalised name, as in the dialog. " élida  ruiz  " becomes
    // "élida  ruiz" and gives É and R in capitals; a missing or blank name becomes "Usuario" and
    // gives U.
    const QString shown = LogoutConfirmation::normalizeName(c.name);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(LogoutConfirmation::initialsOf(shown), c.initials) << shown.toStdString();
  }
  // Called without normalising first, the helper must cope with nothing but whitespace, tabs
  // included.
  EXPECT_EQ(LogoutConfirmation::initialsOf(" \t "), "U");
}

}  // namespace
}  // namespace tallora
