/*
 * Runs the password-recovery step: one address goes out through the send function given by the
 * creator, and the flags sending_ and sent_ hold the progress. Enter in the field and the button
 * both start sendLink(), which changes the flags around the awaited request and calls refresh()
 * after each change to bring the widgets in line with them. Nothing here sets sent_ back to false,
 * so a second link after a success takes a new form.
 */
#include "features/auth/presentation/widgets/forgot_password_form.h"

#include "core/async/detached.h"
#include "core/errors/app_errors.h"
#include "core/network/user_message.h"
#include "features/auth/presentation/theme/signin_style.h"
#include "features/auth/presentation/widgets/app_text_field.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/progress_ring.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

ForgotPasswordForm::ForgotPasswordForm(const QString& email, Send send, std::function<void()> onBack,
                                       QWidget* parent)
    : QWidget(parent),
      sendAction_(std::move(send)),
      icon_(new QLabel(this)),
      title_(new QLabel(this)),
      line_(new QLabel(this)),
      email_(new AppTextField(QStringLiteral("Correo electrónico"), MaterialIcons::mail, this)),
      send_(new QPushButton(QStringLiteral("Enviar enlace"), this)),
      ring_(new ProgressRing(18, ColorRole::onAccent, send_)),
      back_(new QPushButton(MaterialIcons::icon(MaterialIcons::arrowBack, ColorRole::accentText),
                            QStringLiteral("Volver a iniciar sesión"), this)) {
  setObjectName(QStringLiteral("ForgotPasswordForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  icon_->setProperty("textRole", "accentIcon");
  icon_->setFont(MaterialIcons::font(30));
  icon_->setFixedSize(64, 64);
  icon_->setAlignment(Qt::AlignCenter);
  column->addWidget(icon_, 0, Qt::AlignHCenter);
  title_->setObjectName(QStringLiteral("ForgotPasswordTitle"));
  // Between two steps of the scale: the sign-in screens' own heading size.
  QFont titleFont = textFont(TextStyle::display, std::nullopt, title_->font());
  titleFont.setPixelSize(24);
  title_->setFont(titleFont);
  title_->setAlignment(Qt::AlignCenter);
  column->addWidget(title_);
  line_->setProperty("textRole", "subheading");
  line_->setAlignment(Qt::AlignCenter);
  line_->setWordWrap(true);
  column->addWidget(line_);
  column->addSpacing(12);
  email_->setText(email);
  email_->setHint(QStringLiteral("nombre@tuempresa.com"));
  email_->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
  email_->setCheck(&ForgotPasswordForm::check);
  column->addWidget(email_);
  send_->setObjectName(QStringLiteral("SendLinkButton"));
  send_->setProperty("variant", "filled");
  send_->setCursor(Qt::PointingHandCursor);
  // The ring is a child of the button and in no layout, so its place is fixed by hand in the
  // button's own coordinates.
  ring_->move(16, 14);
  ring_->hide();
  column->addWidget(send_);
  back_->setObjectName(QStringLiteral("ForgotBackButton"));
  back_->setProperty("variant", "text");
  back_->setCursor(Qt::PointingHandCursor);
  column->addWidget(back_, 0, Qt::AlignHCenter);
  setTabOrder(email_->input(), send_);
  setTabOrder(send_, back_);
  // Giving the focus to the form as a whole puts the cursor in the address.
  setFocusProxy(email_->input());

  // Enter and the button may both fire for one request; the guard at the top of sendLink() drops
  // the second.
  connect(email_, &AppTextField::submitted, this, [this] { runDetached(sendLink()); });
  connect(send_, &QPushButton::clicked, this, [this] { runDetached(sendLink()); });
  connect(back_, &QPushButton::clicked, this, [onBack = std::move(onBack)] {
    if (onBack) onBack();
  });
  refresh();
}

std::optional<QString> ForgotPasswordForm::check(const QString& text) {
  // Looser than the login form's e-mail check: "ana@tienda" passes here although it has no dot
  // after the "@".
  if (!text.trimmed().contains(u'@')) return QStringLiteral("Ingresa un correo válido.");
  return std::nullopt;
}

QCoro::Task<> ForgotPasswordForm::sendLink() {
  // The flags are tested first, so the field is validated only when no request is running and none
  // has succeeded.
  if (sending_ || sent_ || !email_->validate()) co_return;
  // The form may be destroyed while the request runs; this pointer then turns null, which a plain
  // `this` would not show.
  const QPointer<ForgotPasswordForm> self(this);
  sending_ = true;
  refresh();
  // The copy lives in the coroutine's frame. If send is a lambda coroutine, its captures stay
  // alive until it ends, even when the form and sendAction_ are gone.
  const Send send = sendAction_;
  QString email = email_->text();
  QString failure;
  try {
    co_await send(std::move(email));
  } catch (...) {
    // The error is kept as text and shown after the catch block, once the form is known to exist
    // still.
    failure = userMessageOf(std::current_exception());
  }
  // No member may be touched before this test. A form closed meanwhile shows neither the result
  // nor the error.
  if (!self) co_return;
  sending_ = false;
  if (failure.isEmpty()) {
    sent_ = true;
  } else {
    // sent_ stays false after a failure, so the field and the button come back for another try
    // with the same address.
    AppToast::show(this, QStringLiteral("No se pudo enviar el enlace: ") + failure);
  }
  refresh();
}

// Sets every changing part from sending_ and sent_ alone, so it can be called at any time and in
// any state. Call it after each change of either flag.
void ForgotPasswordForm::refresh() {
  icon_->setText(MaterialIcons::glyph(sent_ ? MaterialIcons::markEmailRead : MaterialIcons::lockReset));
  title_->setText(sent_ ? QStringLiteral("Revisa tu correo") : QStringLiteral("Recupera tu contraseña"));
  line_->setText(sent_ ? QStringLiteral("Si la cuenta existe, recibirás un enlace seguro para crear una nueva "
                                        "contraseña.")
                       : QStringLiteral("Ingresa el correo de tu cuenta y te enviaremos un enlace seguro."));
  email_->setVisible(!sent_);
  send_->setVisible(!sent_);
  send_->setEnabled(!sending_);
  send_->setProperty("busy", sending_);
  // Qt does not apply style sheet rules again when a dynamic property changes, so "busy" needs
  // this to show.
  SigninStyle::repolish(send_);
  send_->setIcon(sending_ ? QIcon() : MaterialIcons::icon(MaterialIcons::send, ColorRole::onAccent));
  ring_->setVisible(sending_);
  back_->setEnabled(!sending_);
}

}  // namespace tallora
