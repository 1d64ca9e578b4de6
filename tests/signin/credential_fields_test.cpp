// The login form's fields and header on real widgets.
#include "features/auth/presentation/widgets/email_field.h"
#include "features/auth/presentation/widgets/forgot_password_form.h"
#include "features/auth/presentation/widgets/login_button.h"
#include "features/auth/presentation/widgets/login_form.h"
#include "features/auth/presentation/widgets/login_header.h"
#include "features/auth/presentation/widgets/password_field.h"
#include "features/auth/presentation/theme/signin_images.h"
#include "presentation/theme/material_icons.h"
#include "qt_printers.h"
#include "widget_helpers.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tallora {
namespace {

TEST(CredentialFields, TheChecksAcceptAndRefuseAsTheFormExpects) {
  const struct {
    QString text;
    std::optional<QString> email;
  } emails[] = {
      {"", "Ingrese su correo electrónico"},
      {"   ", "Ingrese su correo electrónico"},
      {"  ana@empresa.ec ", std::nullopt},
      {"ana@empresa", "Correo electrónico inválido"},
      {"ana maria@empresa.ec", "Correo electrónico inválido"},
      {"ana@@empresa.ec", "Correo electrónico inválido"},
  };
  for (const auto& row : emails) EXPECT_EQ(EmailField::check(row.text), row.email) << row.text.toStdString();
  EXPECT_EQ(PasswordField::check(""), "Ingrese su contraseña");
  // Unlike the e-mail, a password is not trimmed: three spaces are a password, and the server
  // decides whether it is right.
  EXPECT_EQ(PasswordField::check("   "), std::nullopt);
  EXPECT_EQ(ForgotPasswordForm::check("  sin-arroba "), "Ingresa un correo válido.");
  // The recovery form asks for less than the sign-in form: "a@b" passes here, while EmailField
  // refuses "ana@empresa" for want of a dot in the domain.
  EXPECT_EQ(ForgotPasswordForm::check(" a@b "), std::nullopt);
}

TEST(CredentialFields, EnterMovesOnThenSubmitsEvenWhileLoadingAndEachEyeHasItsOwnFlag) {
  auto* form = new LoginForm;
  // Keyboard focus exists only inside an active window, so the form is hosted in one; without it
  // the hasFocus() check below could not hold.
  const auto window = testing::themedWindow(form, {520, 760}, 390);
  QSignalSpy submits(form, &LoginForm::submitRequested);
  form->emailField()->input()->setText("ana@empresa.ec");
  QTest::keyClick(form->emailField()->input(), Qt::Key_Return);
  EXPECT_TRUE(form->passwordField()->input()->hasFocus());
  EXPECT_EQ(submits.count(), 0);

  form->setLoading(true);
  EXPECT_FALSE(form->loginButton()->isEnabled());
  // Loading disables the button but not Enter, so the signal still goes out. Whoever handles
  // submitRequested has to expect it while a sign-in is already running.
  QTest::keyClick(form->passwordField()->input(), Qt::Key_Return);
  EXPECT_EQ(submits.count(), 1);

  // A second field that is never touched: it must stay obscured when the form's eye is opened,
  // which shows that the flag is not shared between fields.
  PasswordField other;
  form->passwordField()->input()->setText("secreta");
  EXPECT_EQ(form->passwordField()->input()->echoMode(), QLineEdit::Password);
  form->passwordField()->visibilityAction()->trigger();
  EXPECT_EQ(form->passwordField()->input()->echoMode(), QLineEdit::Normal);
  EXPECT_TRUE(other.isObscured());
  form->passwordField()->visibilityAction()->trigger();
  EXPECT_TRUE(form->passwordField()->isObscured());
}

// The width passed in is the window's, not the header's, so the header need not be shown or
// resized. The test pins one width on each side of the change, 1199 and 699, and leaves open where
// between them the sizes switch.
TEST(CredentialFields, TheHeaderIsALittleSmallerInNarrowWindows) {
  LoginHeader header;
  header.applyWindowWidth(1199);
  EXPECT_EQ(header.logoSize(), 76);
  // These pointers are read again after the second applyWindowWidth(), so the header has to
  // restyle its labels in place; replacing them would leave the test with dangling pointers.
  const auto* title = header.findChild<QLabel*>("LoginTitle");
  const auto* subtitle = header.findChild<QLabel*>("LoginSubtitle");
  EXPECT_EQ(title->font().pixelSize(), 34);
  EXPECT_EQ(title->font().weight(), QFont::ExtraBold);
  EXPECT_EQ(subtitle->font().pixelSize(), 17);
  EXPECT_EQ(header.findChild<QLabel*>("LoginLogo")->accessibleName(), "Logo de Tallora");
  header.applyWindowWidth(699);
  EXPECT_LT(header.logoSize(), 76);
  EXPECT_EQ(title->font().pixelSize(), 28);
  EXPECT_EQ(subtitle->font().pixelSize(), 15);
}

}  // namespace
}  // namespace tallora

namespace tallora {
namespace {

// A missing picture or glyph raises no error when a screen draws it; it just leaves a gap. This
// test turns that into a failure, so a picture or icon newly used by these screens belongs in the
// lists.
TEST(SigninArtwork, EveryImageAndGlyphTheScreensDrawIsThere) {
  for (const QString& asset : {SigninImages::logoMark, SigninImages::logoMarkDark, SigninImages::loginCollage,
                               SigninImages::onboardingWelcome, SigninImages::onboardingCollaboration,
                               SigninImages::onboardingDashboard}) {
    // The result is null when the file is missing or cannot be decoded. The box of 64 × 64 only
    // keeps the decoding small.
    EXPECT_FALSE(SigninImages::fitted(asset, QSize(64, 64), 1.0).isNull()) << asset.toStdString();
  }
  const QFontMetrics metrics(MaterialIcons::font(24));
  for (const char16_t glyph :
       {MaterialIcons::arrowBack, MaterialIcons::arrowForward, MaterialIcons::check, MaterialIcons::checkCircle,
        MaterialIcons::chevronRight, MaterialIcons::fingerprint, MaterialIcons::linkOff, MaterialIcons::lock,
        MaterialIcons::lockOpen, MaterialIcons::lockReset, MaterialIcons::login, MaterialIcons::mail,
        MaterialIcons::markEmailRead, MaterialIcons::refresh, MaterialIcons::send, MaterialIcons::visibility,
        MaterialIcons::visibilityOff}) {
    // Asks the icon font itself, since text drawing may quietly substitute another font or an
    // empty box. The code point is printed in hex, the way icon tables list it.
    EXPECT_TRUE(metrics.inFont(QChar(glyph))) << std::hex << static_cast<int>(glyph);
  }
}

}  // namespace
}  // namespace tallora
