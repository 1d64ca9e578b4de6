/*
 * Builds a page of three stacked bodies (link entry, password form, success) and picks the visible
 * one from the stored token and a done flag. The token arrives through the constructor or from a
 * pasted link, and submit() sends it with both password entries to the use case read from the
 * provider scope. showBody() has to run after a change of token_ or done_, because it is what
 * moves the stack and rewrites the headings. Saving is a coroutine that can outlast the page, so
 * it holds a guarded pointer across its await.
 */
#include "features/auth/presentation/pages/reset_password_page.h"

#include "core/async/detached.h"
#include "core/logging/debug_console.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "features/auth/domain/links/password_reset_link.h"
#include "features/auth/presentation/pages/auth_page_parts.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/auth/presentation/state/password_error_text.h"
#include "features/auth/presentation/theme/signin_style.h"
#include "features/auth/presentation/widgets/app_text_field.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/theme/text_style.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/progress_ring.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tallora {

namespace {

// Indices into bodies_. They must follow the order of the constructor's addWidget calls on the
// stack: link entry 0, form 1, success 2.
enum Body { kNoToken, kForm, kDone };

}  // namespace

ResetPasswordPage::ResetPasswordPage(QString token, QWidget* parent)
    : QWidget(parent), token_(std::move(token)) {
  setObjectName(QStringLiteral("ResetPasswordPage"));
  SigninStyle::install(this);
  AuthPageParts::Card card = AuthPageParts::cardPage(this, QStringLiteral("Restablecer contraseña"),
                                                    [this] { goToLogin(); });
  auto* column = card.column;
  column->addWidget(AuthPageParts::iconTile(MaterialIcons::lockReset, card.card), 0, Qt::AlignHCenter);
  // Heading and subtitle start empty; showBody(), called at the end of the constructor, gives them
  // their text.
  heading_ = AuthPageParts::heading(QString(), card.card);
  column->addWidget(heading_);
  subtitle_ = AuthPageParts::subtitle(QString(), card.card);
  column->addWidget(subtitle_);
  column->addSpacing(12);

  bodies_ = new QStackedWidget(card.card);
  column->addWidget(bodies_);

  // No usable token: nothing to fill in.
  auto* noToken = new QWidget;
  auto* noTokenColumn = new QVBoxLayout(noToken);
  noTokenColumn->setContentsMargins(0, 0, 0, 0);
  noTokenColumn->setSpacing(16);
  noTokenColumn->addWidget(AuthPageParts::notice(
      QStringLiteral("error"), MaterialIcons::linkOff,
      QStringLiteral("El enlace de recuperación no es válido o no contiene token. Solicita un nuevo enlace desde "
                     "\"¿Olvidaste tu contraseña?\"."),
      noToken));
  // The mail's link pasted here opens the form as the link itself would.
  link_ = new AppTextField(QStringLiteral("Enlace de recuperación"), MaterialIcons::link, noToken);
  link_->setObjectName(QStringLiteral("ResetLinkField"));
  link_->setHint(QStringLiteral("Pega aquí el enlace del correo (tallora://reset-password?token=…)"));
  // Blank input gets its own message, so the "not valid" text is kept for a link that was pasted
  // but yields no token. The parser is the one useLink() takes the token from.
  link_->setCheck([](const QString& text) -> std::optional<QString> {
    if (text.trimmed().isEmpty()) return QStringLiteral("Pega el enlace que recibiste por correo.");
    if (!PasswordResetLink::tokenOf(text)) {
      return QStringLiteral("El enlace no es válido. Copia el enlace completo del correo de recuperación.");
    }
    return std::nullopt;
  });
  noTokenColumn->addWidget(link_);
  useLink_ = AuthPageParts::button(QStringLiteral("filled"), MaterialIcons::check, QStringLiteral("Usar enlace"),
                                   noToken);
  useLink_->setObjectName(QStringLiteral("UseResetLinkButton"));
  noTokenColumn->addWidget(useLink_);
  // Button and Enter share one path and both pass the field's current text.
  connect(useLink_, &QPushButton::clicked, this, [this] { useLink(link_->text()); });
  connect(link_, &AppTextField::submitted, this, [this] { useLink(link_->text()); });
  auto* backToLogin = AuthPageParts::button(QStringLiteral("tonal"), MaterialIcons::login,
                                            QStringLiteral("Volver a iniciar sesión"), noToken);
  connect(backToLogin, &QPushButton::clicked, this, &ResetPasswordPage::goToLogin);
  noTokenColumn->addWidget(backToLogin);
  // The stack takes ownership of the body, which was created without a parent. Being added first
  // gives it index 0, kNoToken.
  bodies_->addWidget(noToken);

  // The form.
  auto* form = new QWidget;
  auto* formColumn = new QVBoxLayout(form);
  formColumn->setContentsMargins(0, 0, 0, 0);
  formColumn->setSpacing(16);
  password_ = new AppTextField(QStringLiteral("Nueva contraseña"), MaterialIcons::lock, form);
  password_->setObjectName(QStringLiteral("NewPasswordField"));
  password_->makeObscurable(true);
  // size() counts UTF-16 units and nothing is trimmed: 7 letters are refused, 8 pass, and blanks
  // count too.
  password_->setCheck([](const QString& text) -> std::optional<QString> {
    if (text.size() < 8) return QStringLiteral("Usa al menos 8 caracteres.");
    return std::nullopt;
  });
  confirmation_ = new AppTextField(QStringLiteral("Confirmar contraseña"), MaterialIcons::lock, form);
  confirmation_->setObjectName(QStringLiteral("ConfirmPasswordField"));
  confirmation_->makeObscurable(true);
  // Compares with the first field as it is when the check runs, so an edit made there afterwards
  // is caught when submit() validates again. Two empty fields match here; the length rule of the
  // first one refuses them.
  confirmation_->setCheck([this](const QString& text) -> std::optional<QString> {
    if (text != password_->text()) return QStringLiteral("Las contraseñas no coinciden.");
    return std::nullopt;
  });
  formColumn->addWidget(password_);
  formColumn->addWidget(confirmation_);
  save_ = AuthPageParts::button(QStringLiteral("filled"), MaterialIcons::check, QStringLiteral("Guardar contraseña"),
                                form);
  save_->setObjectName(QStringLiteral("SavePasswordButton"));
  // The ring is a child of the button placed by hand, not by a layout, so showing or hiding it
  // does not resize the button.
  saveRing_ = new ProgressRing(18, ColorRole::onAccent, save_);
  saveRing_->move(16, 14);
  saveRing_->hide();
  formColumn->addWidget(save_);
  back_ = AuthPageParts::button(QStringLiteral("text"), 0, QStringLiteral("Volver a iniciar sesión"), form);
  formColumn->addWidget(back_, 0, Qt::AlignHCenter);
  bodies_->addWidget(form);
  // Each call puts its second widget right after its first, so the three together give password,
  // confirmation, save, back.
  setTabOrder(password_->input(), confirmation_->input());
  setTabOrder(confirmation_->input(), save_);
  setTabOrder(save_, back_);
  connect(password_, &AppTextField::submitted, this, [this] { confirmation_->input()->setFocus(); });
  // Enter can still arrive during a request, since setSubmitting() disables the buttons but not
  // the fields. The submitting_ test in submit() ends such a second run.
  connect(confirmation_, &AppTextField::submitted, this, [this] { runDetached(submit()); });
  connect(save_, &QPushButton::clicked, this, [this] { runDetached(submit()); });
  connect(back_, &QPushButton::clicked, this, &ResetPasswordPage::goToLogin);

  // Saved.
  auto* done = new QWidget;
  auto* doneColumn = new QVBoxLayout(done);
  doneColumn->setContentsMargins(0, 0, 0, 0);
  doneColumn->setSpacing(16);
  auto* check = new QLabel(MaterialIcons::glyph(MaterialIcons::checkCircle), done);
  check->setFont(MaterialIcons::font(56));
  setTextColor(check, ColorRole::authorized);
  check->setAlignment(Qt::AlignCenter);
  doneColumn->addWidget(check);
  auto* signIn = AuthPageParts::button(QStringLiteral("filled"), MaterialIcons::login, QStringLiteral("Iniciar sesión"),
                                       done);
  signIn->setObjectName(QStringLiteral("DoneSignInButton"));
  connect(signIn, &QPushButton::clicked, this, &ResetPasswordPage::goToLogin);
  doneColumn->addWidget(signIn);
  bodies_->addWidget(done);

  // Needs both labels and all three bodies in place, so it comes after they are built.
  showBody();
  // Without a token the form is not the visible body; useLink() sets the proxy once it opens the
  // form.
  if (hasToken()) setFocusProxy(password_->input());
}

// Worked out from token_ on each call, so there is no separate flag to keep in step. Blanks around
// the token are ignored for the test.
bool ResetPasswordPage::hasToken() const { return PasswordResetLink::isWellFormedToken(token_.trimmed()); }

bool ResetPasswordPage::useLink(const QString& link) {
  // A refused link leaves token_, done_ and the visible body as they were.
  if (!link_->validate()) {
    link_->input()->setFocus();
    return false;
  }
  token_ = *PasswordResetLink::tokenOf(link);
  link_->setText(QString());
  // Reset before showBody(); with done_ still true the new token would lead to the success body
  // instead of the form.
  done_ = false;
  showBody();
  // The proxy sends later focus requests on the page to the password field; the next call moves
  // the focus there now.
  setFocusProxy(password_->input());
  password_->input()->setFocus();
  return true;
}

// No token gives kNoToken whatever done_ says; a token gives kForm until done_ is set, then kDone.
// The headings change only in that last case.
void ResetPasswordPage::showBody() {
  const bool finished = hasToken() && done_;
  heading_->setText(finished ? QStringLiteral("Contraseña actualizada") : QStringLiteral("Restablecer contraseña"));
  subtitle_->setText(finished ? QStringLiteral("Ya puedes iniciar sesión con tu nueva contraseña.")
                              : QStringLiteral("Crea una contraseña nueva para volver a ingresar."));
  bodies_->setCurrentIndex(!hasToken() ? kNoToken : (done_ ? kDone : kForm));
}

QCoro::Task<> ResetPasswordPage::submit() {
  if (submitting_) co_return;
  if (!hasToken()) {
    message(QStringLiteral("El enlace de recuperación no es válido."));
    co_return;
  }
  // Both fields are validated before the results are combined. Joining the calls with || would
  // stop at the first failure and leave the second field unchecked. Focus then goes to the first
  // field that failed.
  const bool passwordValid = password_->validate();
  const bool confirmationValid = confirmation_->validate();
  if (!passwordValid || !confirmationValid) {
    (passwordValid ? confirmation_ : password_)->input()->setFocus();
    co_return;
  }
  // Taken before the await, because the page may be destroyed while the request runs.
  const QPointer<ResetPasswordPage> self(this);
  setSubmitting(true);
  // Kept outside the try so that success and failure both pass the lifetime check below before a
  // member is touched.
  std::exception_ptr failure;
  try {
    const std::shared_ptr<PasswordUseCase> passwords = ProviderScope::of(this).read(passwordUseCaseProvider);
    // Copies, not moves out of the page: after a failure token_ and the typed passwords are still
    // there for another attempt.
    QString token = token_;
    QString password = password_->text();
    QString confirmation = confirmation_->text();
    co_await passwords->reset(std::move(token), std::move(password), std::move(confirmation));
  } catch (...) {
    failure = std::current_exception();
  }
  // If the page is gone, its members and child widgets are too, so nothing after this point may
  // run.
  if (!self) co_return;
  if (failure) {
    message(PasswordErrorText::forReset(failure));
  } else {
    // Must precede showBody(), which reads it. On failure it stays false and the form remains
    // open.
    done_ = true;
    showBody();
    message(QStringLiteral("Contraseña actualizada. Ya puedes iniciar sesión."));
  }
  setSubmitting(false);
}

void ResetPasswordPage::setSubmitting(bool submitting) {
  submitting_ = submitting;
  save_->setEnabled(!submitting);
  // The style sheet has a rule for busy="true" that keeps the accent background on a disabled
  // button. A changed property is matched against the sheet only when the widget is polished
  // again, hence the repolish.
  save_->setProperty("busy", submitting);
  SigninStyle::repolish(save_);
  save_->setIcon(submitting ? QIcon() : MaterialIcons::icon(MaterialIcons::check, ColorRole::onAccent));
  saveRing_->setVisible(submitting);
  back_->setEnabled(!submitting);
}

void ResetPasswordPage::goToLogin() {
  // When no navigator is found the page stays where it is and only a log line is written.
  if (AppNavigator* router = AppNavigator::of(this)) {
    router->goNamed(QStringLiteral("login"));
  } else {
    debugLog(QStringLiteral("[AUTH] Sin enrutador para abrir el inicio de sesión"));
  }
}

void ResetPasswordPage::message(const QString& text) { AppToast::show(this, text); }

}  // namespace tallora
