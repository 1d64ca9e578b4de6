/*
 * Builds the password change form and runs the change as one coroutine: field checks, a biometric
 * confirmation where available, then the use case call. One flag covers the confirmation and one
 * the call; together they are the busy state, which refresh() turns into the look of the save
 * button and which turns away a second submit. Biometric availability is asked for on the first
 * show, and until the answer arrives the page acts as if there were none. The coroutines check a
 * guarded pointer after each await, since the page can be destroyed while they are suspended.
 */
#include "features/auth/presentation/pages/change_password_page.h"

#include "core/async/detached.h"
#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "core/security/biometric_service.h"
#include "core/storage/storage_providers.h"
#include "features/auth/presentation/pages/auth_page_parts.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/auth/presentation/state/password_error_text.h"
#include "features/auth/presentation/theme/signin_style.h"
#include "features/auth/presentation/widgets/app_password_field.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/biometric_prompt.h"
#include "presentation/widgets/progress_ring.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tallora {

ChangePasswordPage::ChangePasswordPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ChangePasswordPage"));
  SigninStyle::install(this);
  AuthPageParts::Card card = AuthPageParts::cardPage(this, QStringLiteral("Cambiar contraseña"), [this] { close(); });
  QVBoxLayout* column = card.column;
  column->addWidget(AuthPageParts::iconTile(MaterialIcons::lock, card.card), 0, Qt::AlignHCenter);
  column->addWidget(AuthPageParts::heading(QStringLiteral("Cambiar contraseña"), card.card));
  column->addWidget(AuthPageParts::subtitle(QStringLiteral("Ingresa tu contraseña actual y define una nueva. Se "
                                                           "cerrarán las demás sesiones por seguridad."),
                                            card.card));
  notice_ = AuthPageParts::notice(
      QStringLiteral("info"), MaterialIcons::fingerprint,
      QStringLiteral("Al guardar se solicitará verificación biométrica para confirmar tu identidad."), card.card);
  column->addWidget(notice_);
  column->addSpacing(6);

  current_ = new AppPasswordField(QStringLiteral("Contraseña actual"), std::nullopt,
                                  [](const QString& text) -> std::optional<QString> {
                                    // A validator returns the error text, or nothing for a valid
                                    // value. Here only emptiness is checked; whether the password
                                    // is the right one shows in the outcome of the change call.
                                    if (text.isEmpty()) return QStringLiteral("Ingresa tu contraseña actual.");
                                    return std::nullopt;
                                  },
                                  card.card);
  current_->setObjectName(QStringLiteral("CurrentPasswordField"));
  password_ = new AppPasswordField(QStringLiteral("Nueva contraseña"), QStringLiteral("Mínimo 8 caracteres"),
                                   [this](const QString& text) -> std::optional<QString> {
                                     // The length is tested first, so a new password of 6
                                     // characters that also equals the current one gets the length
                                     // error. The current field is read when the validator runs,
                                     // so later edits there count.
                                     if (text.size() < 8) return QStringLiteral("Usa al menos 8 caracteres.");
                                     if (text == current_->text()) {
                                       return QStringLiteral("La nueva debe ser diferente a la actual.");
                                     }
                                     return std::nullopt;
                                   },
                                   card.card);
  password_->setObjectName(QStringLiteral("NewPasswordField"));
  confirmation_ = new AppPasswordField(QStringLiteral("Confirmar nueva contraseña"), std::nullopt,
                                       [this](const QString& text) -> std::optional<QString> {
                                         // An exact comparison without trimming: "secreto12" and
                                         // "secreto12 " do not match. Two empty fields do match,
                                         // but then the length rule of the new password stops the
                                         // submit.
                                         if (text != password_->text()) {
                                           return QStringLiteral("Las contraseñas no coinciden.");
                                         }
                                         return std::nullopt;
                                       },
                                       card.card);
  confirmation_->setObjectName(QStringLiteral("ConfirmPasswordField"));
  for (AppPasswordField* field : {current_, password_, confirmation_}) column->addWidget(field);
  column->addSpacing(8);

  save_ = AuthPageParts::button(QStringLiteral("filled"), 0, QStringLiteral("Guardar nueva contraseña"), card.card);
  save_->setObjectName(QStringLiteral("SaveNewPasswordButton"));
  save_->setMinimumHeight(46);
  // A child of the button but in no layout, so refresh() has to place it by hand.
  ring_ = new ProgressRing(20, ColorRole::onAccent, save_);
  ring_->hide();
  column->addWidget(save_);

  setTabOrder(current_->input(), password_->input());
  setTabOrder(password_->input(), confirmation_->input());
  setTabOrder(confirmation_->input(), save_);
  setFocusProxy(current_->input());
  // The first two fields only pass the focus on; the last one starts the same submit() as the
  // button.
  connect(current_, &AppTextField::submitted, this, [this] { password_->input()->setFocus(); });
  connect(password_, &AppTextField::submitted, this, [this] { confirmation_->input()->setFocus(); });
  connect(confirmation_, &AppTextField::submitted, this, [this] { runDetached(submit()); });
  connect(save_, &QPushButton::clicked, this, [this] { runDetached(submit()); });
  refresh();
}

void ChangePasswordPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A page can be shown again after being hidden; the flag keeps a later show from moving the
  // focus back or asking again.
  if (started_) return;
  started_ = true;
  current_->input()->setFocus();
  runDetached(loadBiometricAvailability());
}

QCoro::Task<> ChangePasswordPage::loadBiometricAvailability() {
  const QPointer<ChangePasswordPage> self(this);
  // Stays false when the query throws, so a failed lookup leaves the change available without the
  // biometric step.
  bool available = false;
  try {
    const auto biometrics = ProviderScope::of(this).read(biometricServiceProvider);
    available = co_await biometrics->isAvailable();
  } catch (...) {
    debugLog(QStringLiteral("[AUTH] No se pudo consultar la biometría: ") + describeError(std::current_exception()));
  }
  if (!self) co_return;
  biometricAvailable_ = available;
  refresh();
}

QCoro::Task<> ChangePasswordPage::submit() {
  // No await lies between this check and the setting of a busy flag, so of two quick clicks the
  // second finds the page busy and returns.
  if (isBusy()) co_return;
  // Stored one by one so that all three validators run; a chained && would stop at the first
  // invalid field and leave the others unchecked.
  const bool currentValid = current_->validate();
  const bool passwordValid = password_->validate();
  const bool confirmationValid = confirmation_->validate();
  if (!currentValid || !passwordValid || !confirmationValid) co_return;
  if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
  const QPointer<ChangePasswordPage> self(this);
  // Guarded apart from the page, because the container can go away on its own during the
  // confirmation; it is tested again after that await.
  const QPointer<ProviderContainer> container = ProviderScope::maybeOf(this);
  if (!container) {
    debugLog(QStringLiteral("[AUTH] El cambio de contraseña no tiene contenedor de proveedores"));
    co_return;
  }

  if (biometricAvailable_) {
    verifying_ = true;
    refresh();
    // An exception from the prompt leaves this false and so counts as not confirmed.
    bool confirmed = false;
    try {
      QString reason = QStringLiteral("Confirma tu identidad para cambiar tu contraseña.");
      confirmed = co_await promptBiometric(this, *container, std::move(reason), true);
    } catch (...) {
      debugLog(QStringLiteral("[AUTH] Verificación biométrica fallida: ") + describeError(std::current_exception()));
    }
    if (!self) co_return;
    // Cleared ahead of the returns below; left set, it would keep isBusy() true and the button
    // disabled.
    verifying_ = false;
    if (!container) {
      refresh();
      co_return;
    }
    refresh();
    if (!confirmed) {
      message(QStringLiteral("Debes confirmar tu identidad con biometría para cambiar la contraseña."));
      co_return;
    }
  }

  submitting_ = true;
  refresh();
  // Holds the error past the catch, so success and failure share the page check and the reset of
  // the busy state.
  std::exception_ptr failure;
  try {
    const std::shared_ptr<PasswordUseCase> passwords = container->read(passwordUseCaseProvider);
    QString current = current_->text();
    QString password = password_->text();
    QString confirmation = confirmation_->text();
    co_await passwords->change(std::move(current), std::move(password), std::move(confirmation));
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  submitting_ = false;
  refresh();
  if (failure) {
    // The page stays open with the fields as they are, ready for another try.
    message(PasswordErrorText::forChange(failure));
    co_return;
  }
  message(QStringLiteral("Contraseña cambiada correctamente."));
  close();
}

void ChangePasswordPage::refresh() {
  notice_->setVisible(biometricAvailable_);
  const bool busy = isBusy();
  save_->setEnabled(!busy);
  // The style sheet does not react to a changed dynamic property by itself, hence the repolish
  // that follows.
  save_->setProperty("busy", busy);
  SigninStyle::repolish(save_);
  save_->setText(busy ? QString() : QStringLiteral("Guardar nueva contraseña"));
  save_->setIcon(!busy && biometricAvailable_ ? MaterialIcons::icon(MaterialIcons::fingerprint, ColorRole::onAccent) : QIcon());
  ring_->setVisible(busy);
  // Centres the ring: one of 20 by 20 in a button of 380 by 46 goes to (180, 13).
  ring_->move((save_->width() - ring_->width()) / 2, (save_->height() - ring_->height()) / 2);
}

// Back to the page underneath (the settings page opened this one on top of it).
void ChangePasswordPage::close() {
  AppNavigator* router = AppNavigator::of(this);
  // With no page underneath to return to, the settings page is opened by its name instead.
  if (router && router->canPop()) {
    router->pop();
  } else if (router) {
    router->goNamed(QStringLiteral("settings"));
  } else {
    debugLog(QStringLiteral("[AUTH] Sin enrutador para cerrar el cambio de contraseña"));
  }
}

void ChangePasswordPage::message(const QString& text) { AppToast::show(this, text); }

}  // namespace tallora
