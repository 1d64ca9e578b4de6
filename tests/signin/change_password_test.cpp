// The change-password page on real widgets, against the sandbox, signed in.
#include "app_fixture.h"
#include "core/auth/session_notifier.h"
#include "core/network/network_providers.h"
#include "core/security/biometric_service.h"
#include "features/auth/presentation/pages/change_password_page.h"
#include "features/auth/presentation/widgets/app_password_field.h"
#include "qt_printers.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tallora {
namespace {

using testing::awaitTask;

// The device's local authentication cannot run here: this one answers as told.
class FakeBiometrics final : public BiometricService {
 public:
  QCoro::Task<bool> isAvailable() override { co_return available; }
  QCoro::Task<BiometricFailure> authenticate(QString reason) override {
    // Keeping each reason lets a test check both the wording and how many times the user was
    // asked.
    reasons << reason;
    co_return outcome;
  }
  bool available = false;
  BiometricFailure outcome = BiometricFailure::none;
  QStringList reasons;
};

class ChangePasswordTest : public testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    // The provider hands out the fixture's own instance, so a test can still change the answers
    // after the page has opened.
    container->overrideProvider(biometricServiceProvider,
                                [this](Ref&) -> std::shared_ptr<BiometricService> { return biometrics; });
    // The session is stored before any page opens, so the page's requests can carry its bearer
    // token.
    awaitTask(session()->saveSession(sessionOf(demo().userId, demo().tenantId, demo().fullName)));
    RouteTable table;
    table.routes = defaultRoutes();
    table.routes.append({"settings", "/settings", [](const RouteState&) { return new QLabel("settings"); }, {}});
    table.routes.append({"change-password", "/settings/change-password",
                         [](const RouteState&) { return new ChangePasswordPage; }, {}});
    // Starting on "/settings" and pushing the page on top gives a successful change somewhere to
    // go back to.
    start("/settings", std::move(table));
  }
  // Opens the page and waits up to two seconds for it to become idle; a timeout is ignored here
  // and left to the test's own checks. A test that wants biometrics sets `available` before
  // calling this, since the page looks for it while opening.
  ChangePasswordPage* open() {
    router->push("/settings/change-password");
    QApplication::processEvents();
    auto* page = window->findChild<ChangePasswordPage*>();
    (void)QTest::qWaitFor([page] { return !page->isBusy(); }, 2000);
    return page;
  }
  void fill(ChangePasswordPage* page, const QString& current, const QString& next, const QString& confirmation) {
    // setText() replaces the content without key events, so submitting stays a separate step, done
    // with Enter in the last field.
    page->currentField()->input()->setText(current);
    page->newPasswordField()->input()->setText(next);
    page->confirmationField()->input()->setText(confirmation);
  }
  // A successful change leaves the page, which is then deleted: the wait asks its guard.
  void save(const QPointer<ChangePasswordPage>& page) {
    // Enter in the last field submits, just as a user would. When a check on the page refuses the
    // values, nothing is sent and the wait ends quickly. The ASSERT leaves only this helper: after
    // a timeout the test is marked failed but still runs its next lines.
    QTest::keyClick(page->confirmationField()->input(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&page] { return !page || !page->isBusy(); }, 5000));
  }
  // Counts the requests that reached the sandbox, whatever it answered, so a refused change counts
  // as well.
  int changes() const { return sandbox->hits("POST /auth/change-password"); }

  std::shared_ptr<FakeBiometrics> biometrics = std::make_shared<FakeBiometrics>();
};

// Goes from the checks made on the page, through a refusal by the server, to an accepted change.
// The order matters, because the request count grows from step to step.
TEST_F(ChangePasswordTest, ChecksTheFieldsSendsTheChangeAndGoesBack) {
  const QString password = demo().password;
  QPointer<ChangePasswordPage> page = open();
  testing::screenshot(window.get(), "change_password");
  EXPECT_FALSE(page->isBiometricAvailable());
  // Two mistakes at once: both messages must appear together, not just the first one found.
  fill(page, "", "Nueva-clave-1", "Nueva-clave-2");
  save(page);
  EXPECT_EQ(page->currentField()->errorText(), "Ingresa tu contraseña actual.");
  EXPECT_EQ(page->confirmationField()->errorText(), "Las contraseñas no coinciden.");
  // The current password in all three fields passes the empty and mismatch checks, so only the
  // rule that the new one must differ is left to refuse it.
  fill(page, password, password, password);
  save(page);
  EXPECT_EQ(page->newPasswordField()->errorText(), "La nueva debe ser diferente a la actual.");
  EXPECT_EQ(changes(), 0);

  // The server's own words, whatever the status.
  fill(page, "equivocada", "Nueva-clave-1", "Nueva-clave-1");
  save(page);
  EXPECT_EQ(testing::toastText(window.get()), "La contraseña actual es incorrecta.");
  EXPECT_EQ(page->currentField()->text(), "equivocada");  // the typed values stay

  fill(page, password, "Nueva-clave-1", "Nueva-clave-1");
  save(page);
  // Two requests: the one with the wrong current password and this one. The two attempts refused
  // on the page added none.
  EXPECT_EQ(changes(), 2);
  EXPECT_FALSE(sandbox->requests().back().bearerToken().isEmpty());
  // Compares the exact bytes, so key order and spacing count too. The password is pasted in raw,
  // which holds as long as it has no character that JSON escapes.
  EXPECT_EQ(sandbox->requests().back().body,
            QByteArray(R"({"currentPassword":")") + password.toUtf8() +
                R"(","newPassword":"Nueva-clave-1","confirmPassword":"Nueva-clave-1"})");
  // Read from the sandbox's user record, since a notice on the screen would not prove that the
  // password changed.
  EXPECT_EQ(signin->userByEmail(demo().email)->password, "Nueva-clave-1");
  EXPECT_EQ(location(), "/settings");
  // The notice follows once the previous one has faded out.
  EXPECT_TRUE(QTest::qWaitFor(
      [this] { return testing::toastText(window.get()) == "Contraseña cambiada correctamente."; }, 2000));
}

TEST_F(ChangePasswordTest, WithBiometricsTheChangeWaitsForTheUsersConfirmation) {
  biometrics->available = true;
  biometrics->outcome = BiometricFailure::failed;
  QPointer<ChangePasswordPage> page = open();
  ASSERT_TRUE(page->isBiometricAvailable());
  fill(page, demo().password, "Nueva-clave-1", "Nueva-clave-1");
  // A refused prompt leaves the dialog open with Retry; cancelling it refuses the change.
  QTest::keyClick(page->confirmationField()->input(), Qt::Key_Return);
  QPushButton* cancel = nullptr;
  // save() does not fit here, because the dialog has to be caught while the page is still busy.
  // Waiting for a visible Retry makes sure the fake's refusal has come back before Cancel is
  // clicked.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        cancel = window->findChild<QPushButton*>("BiometricPromptCancel");
        auto* retry = window->findChild<QPushButton*>("BiometricPromptRetry");
        return cancel && retry && retry->isVisible();
      },
      5000));
  // The whole list is compared, so a second prompt would fail the test as surely as a wrong text.
  EXPECT_EQ(biometrics->reasons, QStringList{"Confirma tu identidad para cambiar tu contraseña."});
  QTest::mouseClick(cancel, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page->isBusy(); }, 5000));
  EXPECT_EQ(testing::toastText(window.get()), "Debes confirmar tu identidad con biometría para cambiar la contraseña.");
  EXPECT_EQ(changes(), 0);

  // The fields are not filled again: the refused attempt must have kept the typed values, or this
  // save would be stopped by the page's checks.
  biometrics->outcome = BiometricFailure::none;
  save(page);
  EXPECT_EQ(changes(), 1);
  EXPECT_EQ(location(), "/settings");
}

TEST_F(ChangePasswordTest, AnExpiredSessionWithoutAReadableReplySaysSo) {
  // Both the change and the token renewal answer 401 in plain text, so renewing cannot rescue the
  // request and there is no server message to show. The page has to supply its own words.
  sandbox::SandboxServer server;
  server.route("POST", "/auth/change-password", [](const sandbox::SandboxRequest&) {
    return sandbox::SandboxResponse{401, "Unauthorized", "text/plain"};
  });
  server.route("POST", "/auth/refresh-token", [](const sandbox::SandboxRequest&) {
    return sandbox::SandboxResponse{401, "Unauthorized", "text/plain"};
  });
  ASSERT_NE(server.listen(0), 0);
  // The order matters: the port is known only after listen(0) has let the system pick one, and the
  // client is invalidated after the address changes, so that the next read builds it for this
  // server. The page opens last and meets the new client.
  DotEnv::loadFromString("API_BASE_URL=" + server.baseUrl());
  container->invalidate(apiClientProvider);
  QPointer<ChangePasswordPage> page = open();
  fill(page, demo().password, "Nueva-clave-1", "Nueva-clave-1");
  save(page);
  EXPECT_EQ(testing::toastText(window.get()), "Tu sesión expiró. Vuelve a iniciar sesión e inténtalo de nuevo.");
}

}  // namespace
}  // namespace tallora
