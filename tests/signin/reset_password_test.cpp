// The reset-password page on real widgets, against the sandbox and against
// servers that answer in every way the page has a text for.
#include "core/network/network_providers.h"
#include "core/providers/provider_container.h"
#include "features/auth/domain/links/password_reset_link.h"
#include "features/auth/presentation/pages/reset_password_page.h"
#include "features/auth/presentation/widgets/app_text_field.h"
#include "qt_printers.h"
#include "signin_fixture.h"
#include "widget_helpers.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace tallora {
namespace {

// Opens the page in its own window and container, with the API client as the one replaced
// provider. A test may exchange `sharedApi` before `open` to aim the page at another server.
class ResetPasswordTest : public testing::SigninFixture {
 protected:
  void SetUp() override {
    SigninFixture::SetUp();
    // Leaves the fixture's `api` empty, so tests of this class use `sharedApi` from here on.
    sharedApi = std::shared_ptr<ApiClient>(std::move(api));
  }

  // Opens the page for `token` in a window whose container serves `client`.
  void open(const QString& token) {
    page = new ResetPasswordPage(token);
    // Opening again destroys the previous window together with its page and container; pointers
    // taken from the old page are then invalid.
    window = testing::themedWindow(page, {1100, 800});
    // Owned by the window as its child, so there is nothing to delete here.
    auto* container = new ProviderContainer(window.get());
    // The lambda reads `sharedApi` when the provider is first resolved, not when it is registered.
    container->overrideProvider(apiClientProvider, [this](Ref&) { return sharedApi; });
  }
  void fill(const QString& password, const QString& confirmation) {
    page->newPasswordField()->input()->setText(password);
    page->confirmationField()->input()->setText(confirmation);
  }
  void save() {
    QTest::mouseClick(page->saveButton(), Qt::LeftButton);
    // When the page refuses the input itself, nothing is being submitted and this returns at once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page->isSubmitting(); }, 5000));
  }
  QString body() const { return page->findChild<QStackedWidget*>()->currentWidget()->objectName(); }

  std::shared_ptr<ApiClient> sharedApi;
  ResetPasswordPage* page = nullptr;
  std::unique_ptr<QWidget> window;
};

// Goes through the refusals first and then saves. The trailing space in the password is
// deliberate: it has to count in the comparison, in the request and in what the server stores,
// while the spaces around the token must go.
TEST_F(ResetPasswordTest, ANewPasswordIsSavedWithTheTrimmedTokenAndTheFormGivesWayToSignIn) {
  const QString token = *signin->issueResetToken(demo().email);
  open("  " + token + " ");
  testing::screenshot(window.get(), "reset_password");
  EXPECT_TRUE(page->newPasswordField()->input()->hasFocus());
  // Seven equal characters, one too few, so only the length can be at fault.
  fill("1234567", "1234567");
  save();
  EXPECT_EQ(page->newPasswordField()->errorText(), "Usa al menos 8 caracteres.");
  // The two differ by the last space alone. They are long enough, so the length error must clear
  // and the mismatch show instead.
  fill("Nueva-clave ", "Nueva-clave");
  save();
  EXPECT_FALSE(page->newPasswordField()->errorText());
  EXPECT_EQ(page->confirmationField()->errorText(), "Las contraseñas no coinciden.");
  // Both refusals happened on the page; no request went out.
  EXPECT_EQ(sandbox->hits("POST /auth/reset-password"), 0);

  fill("Nueva-clave ", "Nueva-clave ");
  QTest::keyClick(page->confirmationField()->input(), Qt::Key_Return);  // Enter saves
  ASSERT_TRUE(QTest::qWaitFor([this] { return page->isDone(); }, 5000));
  const auto& request = sandbox->requests().back();
  // Compared byte for byte, so the order of the fields matters too; the token arrives without its
  // spaces.
  EXPECT_EQ(request.body, QByteArray(R"({"token":")") + token.toUtf8() +
                              R"(","newPassword":"Nueva-clave ","confirmPassword":"Nueva-clave "})");
  // The reset goes out without a session: the token in the body is what proves the request.
  EXPECT_TRUE(request.bearerToken().isEmpty());
  EXPECT_EQ(signin->userByEmail(demo().email)->password, "Nueva-clave ");  // never trimmed
  EXPECT_EQ(page->findChild<QLabel*>("PageHeading")->text(), "Contraseña actualizada");
  EXPECT_EQ(testing::toastText(window.get()), "Contraseña actualizada. Ya puedes iniciar sesión.");
  EXPECT_TRUE(page->findChild<QPushButton*>("DoneSignInButton")->isVisible());
  EXPECT_FALSE(page->saveButton()->isVisible());
}

TEST_F(ResetPasswordTest, WithoutATokenThereIsNoFormOnlyTheWayBack) {
  // A null token and one of blanks only have to end the same way, as trimming leaves both empty.
  for (const QString& token : {QString(), QStringLiteral("   ")}) {
    open(token);
    EXPECT_FALSE(page->saveButton()->isVisible());
    EXPECT_TRUE(page->findChild<QLabel*>("AuthNoticeText")->isVisible());
    EXPECT_TRUE(page->findChild<QLabel*>("AuthNoticeText")->text().startsWith("El enlace de recuperación no es válido"));
  }
}

// The mail's link: only this app's reset link with one well-formed token opens the page.
TEST(PasswordResetLink, TakesTheTokenOfTheRecoveryLinkOnly) {
  const QString token = QStringLiteral("5f1c2a3e-7b44-4d0e-9a51-1c9e8f0d2b6a");
  // The first three links are accepted: surrounding spaces, an upper-case scheme, a slash before
  // the query and a single slash after the scheme make no difference. The others each break one
  // rule, such as a repeated token, another host or scheme, or a token without its link.
  const struct {
    QString text;
    std::optional<QString> token;
  } cases[] = {
      {"tallora://reset-password?token=" + token, token},
      {"  TALLORA://reset-password/?token=" + token + "  ", token},
      {"tallora:/reset-password?token=" + token, token},
      {"tallora://reset-password?token=abc", std::nullopt},                    // too short
      {"tallora://reset-password?token=" + token + "%22%3E", std::nullopt},    // not URL-safe
      {"tallora://reset-password?token=" + token + "&token=" + token, std::nullopt},
      {"tallora://login?token=" + token, std::nullopt},
      {"https://evil.example/reset-password?token=" + token, std::nullopt},
      {token, std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(PasswordResetLink::tokenOf(c.text), c.token) << c.text.toStdString();
  // Other arguments are passed over, and the link found becomes a location for the app's router.
  EXPECT_EQ(PasswordResetLink::locationFromArguments({"--verbose", "tallora://reset-password?token=" + token}),
            "/reset-password?token=" + token);
  // A link with a bad token gives no location at all, not one with an empty token.
  EXPECT_EQ(PasswordResetLink::locationFromArguments({"tallora://reset-password?token=x"}), std::nullopt);
  EXPECT_EQ(PasswordResetLink::locationFromArguments({}), std::nullopt);
}

// Without a usable token the page takes the mail's link pasted in.
TEST_F(ResetPasswordTest, APastedLinkOpensTheFormWithItsToken) {
  // Text that is too short to be a token is treated like a missing one, so the page offers the
  // link field instead of the form.
  open(QStringLiteral("corto"));
  EXPECT_FALSE(page->hasToken());
  EXPECT_FALSE(page->saveButton()->isVisible());
  // Another site's link with a short token: it has to leave an error at the field and keep the
  // form hidden.
  page->linkField()->input()->setText(QStringLiteral("https://otro.sitio/reset-password?token=abc"));
  QTest::mouseClick(page->useLinkButton(), Qt::LeftButton);
  EXPECT_EQ(page->linkField()->errorText(),
            "El enlace no es válido. Copia el enlace completo del correo de recuperación.");
  EXPECT_FALSE(page->saveButton()->isVisible());

  const QString token = *signin->issueResetToken(demo().email);
  page->linkField()->input()->setText(sandbox::SandboxSignin::resetLink(token));
  QTest::mouseClick(page->useLinkButton(), Qt::LeftButton);
  // The field receives the whole link, but the page keeps only the token from it.
  EXPECT_EQ(page->token(), token);
  ASSERT_TRUE(page->saveButton()->isVisible());
  EXPECT_TRUE(page->newPasswordField()->input()->hasFocus());
  fill("Clave-segura-1", "Clave-segura-1");
  save();
  EXPECT_TRUE(page->isDone());
}

// Answers of a recovery server, each with the text the page shows for it.
struct ErrorCase {
  // A `status` of 0 means that no server answers at all; `body` and `contentType` then go unused.
  const char* name;
  int status;
  QByteArray body;
  QByteArray contentType;
  QString shown;
};

void PrintTo(const ErrorCase& answer, std::ostream* out) { *out << answer.name; }

// Adds the parameter to the same fixture, so `open`, `fill` and `save` work here unchanged.
class ResetPasswordErrorTest : public ResetPasswordTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ResetPasswordErrorTest, ShowsTheServersWordsOrATextForTheStatus) {
  const ErrorCase& answer = GetParam();
  sandbox::SandboxServer server;
  // The reference stays valid, since GoogleTest keeps the parameter for the whole test.
  server.route("POST", "/auth/reset-password", [&answer](const sandbox::SandboxRequest&) {
    return sandbox::SandboxResponse{answer.status, answer.body, answer.contentType};
  });
  // Port 0 lets the system pick a free one, so parallel runs do not collide; a result of 0 would
  // mean that listening failed.
  ASSERT_NE(server.listen(0), 0);
  if (answer.status != 0) DotEnv::loadFromString("API_BASE_URL=" + server.baseUrl());
  if (answer.status == 0) DotEnv::loadFromString("API_BASE_URL=http://127.0.0.1:1");  // nobody listens
  // Built after `API_BASE_URL` has been loaded, because the address is not passed to it.
  sharedApi = std::make_shared<ApiClient>(interceptor);
  open("token-0123456789abcdef");
  // Long enough and equal, so the page's own checks pass and the request really goes out.
  fill("Clave-segura", "Clave-segura");
  save();
  EXPECT_EQ(testing::toastText(window.get()), answer.shown);
  EXPECT_EQ(page->newPasswordField()->text(), "Clave-segura");  // the typed values stay
  EXPECT_FALSE(page->isDone());
  // The user can try again at once, without typing the password a second time.
  EXPECT_TRUE(page->saveButton()->isEnabled());
}

// The server's text wins when its JSON has one: first from the `errors` entry, or from `message`
// when that list is empty. Without one the status decides: 400 speaks of the link, 404 of the
// service, and 500 shares its text with a failed connection. Plain bodies such as "oops" are not
// shown to the user.
INSTANTIATE_TEST_SUITE_P(
    Answers, ResetPasswordErrorTest,
    ::testing::Values(
        ErrorCase{"fieldError", 400, R"({"success":false,"errors":[{"field":"token","message":"X"}]})",
                  "application/json", "X"},
        ErrorCase{"message", 422, R"({"success":false,"message":"Token vencido","errors":[]})", "application/json",
                  "Token vencido"},
        ErrorCase{"badRequestWithoutJson", 400, "Bad Request", "text/plain",
                  "El enlace expiró o ya fue utilizado. Solicita uno nuevo."},
        ErrorCase{"badRequestWithoutMessage", 400, R"({"success":false})", "application/json",
                  "El enlace expiró o ya fue utilizado. Solicita uno nuevo."},
        ErrorCase{"notFound", 404, "", "text/plain", "Servicio de recuperación no disponible. Inténtalo más tarde."},
        ErrorCase{"serverError", 500, "oops", "text/plain", "No se pudo restablecer la contraseña. Inténtalo de nuevo."},
        ErrorCase{"noConnection", 0, "", "", "No se pudo restablecer la contraseña. Inténtalo de nuevo."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tallora
