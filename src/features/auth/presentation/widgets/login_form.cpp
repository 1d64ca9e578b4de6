/*
 * Lays out the first sign-in step and turns its input into two signals, one for submitting and one
 * for password recovery. It does not validate before emitting submitRequested, so the receiver
 * calls validate() first and then setLoading() around its own work. The focus methods let that
 * receiver put the cursor where the user has to go on.
 */
#include "features/auth/presentation/widgets/login_form.h"

#include "core/config/app_version.h"
#include "features/auth/presentation/widgets/email_field.h"
#include "features/auth/presentation/widgets/login_button.h"
#include "features/auth/presentation/widgets/login_header.h"
#include "features/auth/presentation/widgets/password_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

LoginForm::LoginForm(QWidget* parent)
    : QWidget(parent),
      header_(new LoginHeader(this)),
      email_(new EmailField(this)),
      password_(new PasswordField(this)),
      forgot_(new QPushButton(QStringLiteral("¿Olvidaste tu contraseña?"), this)),
      button_(new LoginButton(this)) {
  setObjectName(QStringLiteral("LoginForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(header_);
  column->addSpacing(32);
  column->addWidget(email_);
  column->addSpacing(16);
  column->addWidget(password_);
  column->addSpacing(8);
  forgot_->setObjectName(QStringLiteral("ForgotPasswordButton"));
  forgot_->setProperty("variant", "text");
  forgot_->setCursor(Qt::PointingHandCursor);
  column->addWidget(forgot_, 0, Qt::AlignRight);
  column->addSpacing(22);
  column->addWidget(button_);
  column->addSpacing(28);
  auto* version = new QLabel(AppVersion::signinLabel(), this);
  version->setProperty("textRole", "version");
  version->setAlignment(Qt::AlignCenter);
  column->addWidget(version);

  // Tab goes from the password straight to the sign-in button and only then to the recovery link,
  // although the link stands above the button.
  setTabOrder(email_->input(), password_->input());
  setTabOrder(password_->input(), button_);
  setTabOrder(button_, forgot_);

  connect(email_, &AppTextField::submitted, this, [this] { password_->input()->setFocus(Qt::TabFocusReason); });
  connect(password_, &AppTextField::submitted, this, &LoginForm::submitRequested);
  connect(button_, &QPushButton::clicked, this, &LoginForm::submitRequested);
  connect(forgot_, &QPushButton::clicked, this, &LoginForm::forgotPasswordRequested);
}

void LoginForm::setLoading(bool loading) { button_->setLoading(loading); }

bool LoginForm::validate() {
  // Both results are stored before they are combined. Writing the two calls into one && would skip
  // the password's check whenever the e-mail is wrong.
  const bool emailValid = email_->validate();
  const bool passwordValid = password_->validate();
  if (!emailValid) {
    email_->input()->setFocus(Qt::OtherFocusReason);
  } else if (!passwordValid) {
    password_->input()->setFocus(Qt::OtherFocusReason);
  }
  return emailValid && passwordValid;
}

void LoginForm::focusPassword() {
  password_->input()->setFocus(Qt::OtherFocusReason);
  // With the text selected, the next key typed replaces the whole password.
  password_->input()->selectAll();
}

void LoginForm::focusFirstEmpty() {
  // A blank e-mail gets the focus, and so does the e-mail when both fields are filled; the
  // password gets it only when it is empty and the e-mail is not. Spaces count as blank in the
  // e-mail but as text in the password.
  AppTextField* target = email_->text().trimmed().isEmpty() || !password_->text().isEmpty()
                             ? static_cast<AppTextField*>(email_)
                             : static_cast<AppTextField*>(password_);
  target->input()->setFocus(Qt::OtherFocusReason);
}

}  // namespace tallora
