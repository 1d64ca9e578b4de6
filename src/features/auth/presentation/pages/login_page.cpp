/*
 * Runs the sign-in screen, whose single content pane holds one of three steps: login, code entry
 * or password recovery. Once the page is shown inside its window, attach() subscribes to the auth
 * and session states, and these drive it from then on: a user in the auth state opens the code
 * step, and a verified code together with a session completes the sign-in. A saved account skips
 * the code and goes through a biometric prompt and a session switch. The pending user and the two
 * completion flags describe one attempt and have to be reset together before the next.
 */
#include "features/auth/presentation/pages/login_page.h"

#include "core/async/detached.h"
#include "core/auth/session_notifier.h"
#include "core/auth/session_providers.h"
#include "core/auth/tenant_scope.h"
#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/network/user_message.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "core/security/biometric_service.h"
#include "core/storage/storage_providers.h"
#include "features/auth/application/sign_in_hand_over.h"
#include "features/auth/presentation/pages/auth_page_parts.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/auth/presentation/theme/signin_style.h"
#include "features/auth/presentation/widgets/account_chooser.h"
#include "features/auth/presentation/widgets/email_field.h"
#include "features/auth/presentation/widgets/forgot_password_form.h"
#include "features/auth/presentation/widgets/login_form.h"
#include "features/auth/presentation/widgets/login_showcase.h"
#include "features/auth/presentation/widgets/otp_form.h"
#include "features/auth/presentation/widgets/password_field.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "presentation/layout/breakpoints.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/theme/app_theme.h"
#include "presentation/theme/material_icons.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/biometric_prompt.h"
#include "presentation/window/desktop_window_buttons.h"
#include "presentation/window/desktop_window_drag_area.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tallora {

namespace {

constexpr int kContentWidth = 390;
// Below it the right pane (four tenths) is too narrow for the content: the
// picture becomes a band over the content, which takes the whole width.
constexpr int kStackedBelow = Breakpoints::kWideShell;
constexpr int kTitleBarHeight = 36;

// The slim bar over the page: a drag area across the width, then the window buttons.
QWidget* loginWindowTitleBar(QWidget* parent) {
  auto* bar = new QWidget(parent);
  bar->setObjectName(QStringLiteral("LoginWindowTitleBar"));
  bar->setFixedHeight(kTitleBarHeight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  auto* handle = new QWidget;
  handle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  row->addWidget(new DesktopWindowDragArea(handle, nullptr, bar), 1);
  row->addWidget(new DesktopWindowButtons(nullptr, bar));
  return bar;
}

// Asks the server for a new code with the credentials the form still holds.
QCoro::Task<> resendCode(std::shared_ptr<AuthProvider> auth, QString email, QString password) {
  // The arguments are taken by value and so live in the coroutine frame until the request ends,
  // when the caller's temporaries are long gone.
  co_await auth->resendCode(std::move(email), std::move(password));
}

}  // namespace

LoginPage::LoginPage(bool addAccountMode, Clock& clock, QWidget* parent)
    : QWidget(parent), addAccountMode_(addAccountMode), clock_(clock) {
  setObjectName(QStringLiteral("LoginPage"));
  SigninStyle::install(this);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  panes_ = new QHBoxLayout;
  panes_->setSpacing(0);
  showcase_ = new LoginShowcase(this);
  // Weights 6 and 4 split the width: 1500 gives about 900 to the picture and 600 to the right
  // pane. arrange() relies on the picture being the first item here.
  panes_->addWidget(showcase_, 6);

  auto* right = new QWidget(this);
  right->setObjectName(QStringLiteral("LoginRightPane"));
  auto* rightColumn = new QVBoxLayout(right);
  rightColumn->setContentsMargins(0, 0, 0, 0);
  rightColumn->setSpacing(0);
  rightColumn->addWidget(loginWindowTitleBar(right));
  auto* scroll = new QScrollArea(right);
  scroll->setObjectName(QStringLiteral("LoginScroll"));
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* canvas = new QWidget(scroll);
  canvasColumn_ = new QVBoxLayout(canvas);
  canvasColumn_->setContentsMargins(0, 0, 0, 0);
  canvasColumn_->setSpacing(0);
  auto* centre = new QVBoxLayout;
  centre->setContentsMargins(32, 16, 32, 32);
  canvasColumn_->addLayout(centre, 1);
  centre->addStretch(1);
  pane_ = new QWidget(canvas);
  pane_->setMaximumWidth(kContentWidth);
  pane_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  paneColumn_ = new QVBoxLayout(pane_);
  paneColumn_->setContentsMargins(0, 0, 0, 0);
  // The content takes up to 390 of the width and stays centred.
  auto* row = new QHBoxLayout;
  // With weights 1, 100 and 1 the pane gets nearly all the width until it reaches its maximum; the
  // rest is then shared by the sides. A row of 600 leaves 105 on each.
  row->addStretch(1);
  row->addWidget(pane_, 100);
  row->addStretch(1);
  centre->addLayout(row);
  centre->addStretch(1);
  scroll->setWidget(canvas);
  rightColumn->addWidget(scroll, 1);
  panes_->addWidget(right, 4);
  outer->addLayout(panes_, 1);

  // The login step: the chooser or "Volver a mis cuentas" over the form.
  loginStep_ = new QWidget(pane_);
  auto* loginColumn = new QVBoxLayout(loginStep_);
  loginColumn->setContentsMargins(0, 0, 0, 0);
  loginColumn->setSpacing(12);
  // Why the last session ended when the user did not end it.
  endNotice_ = AuthPageParts::notice(QStringLiteral("info"), MaterialIcons::infoOutline, QString(), loginStep_);
  endNotice_->setObjectName(QStringLiteral("SessionEndNotice"));
  endNotice_->hide();
  loginColumn->addWidget(endNotice_);
  chooser_ = new AccountChooser(loginStep_);
  loginColumn->addWidget(chooser_);
  backToAccounts_ = new QPushButton(MaterialIcons::icon(MaterialIcons::arrowBack, ColorRole::accentText),
                                    QStringLiteral("Volver a mis cuentas"), loginStep_);
  backToAccounts_->setObjectName(QStringLiteral("BackToAccountsButton"));
  backToAccounts_->setProperty("variant", "text");
  backToAccounts_->setCursor(Qt::PointingHandCursor);
  loginColumn->addWidget(backToAccounts_, 0, Qt::AlignLeft);
  loginForm_ = new LoginForm(loginStep_);
  loginColumn->addWidget(loginForm_);
  paneColumn_->addWidget(loginStep_);
  // The first content is placed directly, without the entry animation of showContent(), which
  // needs this pointer to know what to take out later.
  content_ = loginStep_;

  connect(loginForm_, &LoginForm::submitRequested, this, &LoginPage::login);
  connect(loginForm_, &LoginForm::forgotPasswordRequested, this, [this] { setStep(AuthStep::forgotPassword); });
  // The flag is only a wish; render() weighs it against the saved accounts and the add-account
  // mode.
  connect(backToAccounts_, &QPushButton::clicked, this, [this] {
    showLoginForm_ = false;
    render();
  });
  connect(chooser_, &AccountChooser::addAccountRequested, this, [this] {
    showLoginForm_ = true;
    render();
    loginForm_->focusFirstEmpty();
  });
  connect(chooser_, &AccountChooser::accountChosen, this,
          [this](const Session& account) { runDetached(continueWithAccount(account)); });
  connect(chooser_, &AccountChooser::logoutAllRequested, this, [this] { runDetached(logoutAllAccounts()); });
  // Nothing is attached yet and the account list is empty, so this first pass shows the form and
  // hides the chooser.
  render();
}

LoginPage::~LoginPage() = default;

// Defined here because QPointer casts from QObject to the form, which needs the complete type. It
// returns null before the first code step and again once the form is deleted.
OtpForm* LoginPage::otpForm() const { return otpForm_; }

ForgotPasswordForm* LoginPage::forgotPasswordForm() const { return forgotForm_; }

void LoginPage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrange(width() < kStackedBelow);
}

// Side by side, or the picture as a band scrolling above the content.
void LoginPage::arrange(bool stacked) {
  // Resize events come in long runs, so only a crossing of the limit moves anything. The starting
  // value, false, matches the side by side layout made by the constructor.
  if (stacked == stacked_) return;
  stacked_ = stacked;
  if (stacked) {
    // Adding a widget to a layout takes it out of the one it was in, so no removal is needed. On
    // the way back the weight of 6 has to be given again.
    canvasColumn_->insertWidget(0, showcase_);
  } else {
    panes_->insertWidget(0, showcase_, 6);
  }
  showcase_->setCompact(stacked);
}

void LoginPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Tried again on each show until a container is found; after that the subscriptions are not made
  // a second time.
  if (!container_) attach();
  if (step_ == AuthStep::login && !loginForm_->isHidden()) loginForm_->focusFirstEmpty();
}

// The page reaches its window's providers once it sits in the window.
void LoginPage::attach() {
  container_ = ProviderScope::maybeOf(this);
  if (!container_) {
    debugLog(QStringLiteral("[AUTH] La página de inicio de sesión no tiene contenedor de proveedores"));
    return;
  }
  auth_ = container_->read(authProvider);
  session_ = container_->read(sessionProvider);
  authSubscription_ = container_->listenState(
      authProvider, [this](const AuthState& previous, const AuthState& next) { onAuthState(previous, next); });
  sessionSubscription_ = container_->listenState(
      sessionProvider,
      [this](const SessionState& state) {
        watchSavedAccounts(state.accountsRevision);
        if (state.endNotice) showEndNotice(*state.endNotice);
      },
      true);
  // A session verified earlier never completes a new sign-in.
  QMetaObject::invokeMethod(
      this, [self = QPointer<LoginPage>(this)] {
        if (self && self->auth_) self->auth_->resetFlow();
      },
      Qt::QueuedConnection);
}

// The notice stays on this page; the session forgets it once shown.
void LoginPage::showEndNotice(const QString& text) {
  // The label is found by its object name and used at once, so the name has to match the one given
  // to the text label of the notice.
  endNotice_->findChild<QLabel*>(QStringLiteral("AuthNoticeText"))->setText(text);
  endNotice_->show();
  // This method is called from the session listener; queuing keeps the acknowledgement from
  // calling into the notifier during its own notification. The weak pointer does not prolong the
  // notifier's life.
  QMetaObject::invokeMethod(
      this, [session = std::weak_ptr<SessionNotifier>(session_)] {
        if (const auto current = session.lock()) current->acknowledgeEndNotice();
      },
      Qt::QueuedConnection);
}

void LoginPage::watchSavedAccounts(int revision) {
  // The session state also changes for other reasons. Starting from -1, revision 0 subscribes, a
  // second 0 returns here, and 1 replaces the subscription.
  if (revision == watchedRevision_) return;
  watchedRevision_ = revision;
  accountsSubscription_ = container_->listenState(
      savedSessionsProvider(revision),
      [this](const AsyncValue<QList<Session>>& accounts) {
        // A failed or still missing list counts as empty, which makes render() offer the password
        // form.
        accounts_ = accounts.hasError() ? QList<Session>() : accounts.value().value_or(QList<Session>());
        render();
      },
      true);
}

// Derives the whole login step from the current fields, so it can be called after any change and
// as often as needed.
void LoginPage::render() {
  const bool loading = auth_ && auth_->state().isLoading;
  // The chooser appears only if there is a saved account, nobody asked for the form and the page
  // is not in add-account mode.
  const bool formShown = showLoginForm_ || addAccountMode_ || accounts_.isEmpty();
  if (chooser_->accounts() != accounts_) chooser_->setAccounts(accounts_);
  chooser_->setVisible(!formShown);
  chooser_->setBusy(loading, switching_);
  // Read before the visibility changes, so the focus moves only when the form goes from hidden to
  // shown. Otherwise each auth state change could pull the cursor out of the field in use.
  const bool wasHidden = loginForm_->isHidden();
  loginForm_->setVisible(formShown);
  loginForm_->setLoading(loading);
  // Offered only where the chooser could take over: in add-account mode or without saved accounts,
  // render() would show the form again.
  backToAccounts_->setVisible(formShown && !accounts_.isEmpty() && !addAccountMode_);
  backToAccounts_->setEnabled(!loading);
  if (formShown && wasHidden && isVisible()) loginForm_->focusFirstEmpty();
}

void LoginPage::showContent(QWidget* content) {
  if (content_ == content) return;
  if (content_) {
    content_->hide();
    paneColumn_->removeWidget(content_);
    // The login step is kept, because the other steps read the address and password from its
    // fields. The rest is deleted later and not at once, since the swap may be running inside a
    // callback of that very form.
    if (content_ != loginStep_) content_->deleteLater();
  }
  content_ = content;
  paneColumn_->addWidget(content);
  content->show();
  // The new content fades in while it slides in from the right.
  auto* effect = new QGraphicsOpacityEffect(content);
  content->setGraphicsEffect(effect);
  auto* fade = new QPropertyAnimation(effect, "opacity", content);
  fade->setDuration(280);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  // Taking the effect off also deletes it, and the content is again painted directly.
  connect(fade, &QPropertyAnimation::finished, content, [content] { content->setGraphicsEffect(nullptr); });
  fade->start(QAbstractAnimation::DeleteWhenStopped);
  auto* slide = new QVariantAnimation(content);
  slide->setDuration(280);
  slide->setStartValue(36);
  slide->setEndValue(0);
  slide->setEasingCurve(QEasingCurve::OutCubic);
  // The layout decides where the content sits, so the slide shrinks the left margin of the column
  // instead of moving the widget. It starts at 36 and, with the cubic easing, is down to about 4
  // after half the time.
  connect(slide, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { paneColumn_->setContentsMargins(value.toInt(), 0, 0, 0); });
  slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void LoginPage::setStep(AuthStep step) {
  step_ = step;
  switch (step) {
    case AuthStep::login:
      showContent(loginStep_);
      render();
      loginForm_->focusFirstEmpty();
      break;
    case AuthStep::otp: {
      // Needs a pending user; onAuthState() fills it just before asking for this step.
      auto* form = new OtpForm(
          *pendingUser_, auth_,
          {.onSuccess = [this] { onOtpSuccess(); },
           .onBack = [this] { backFromOtp(); },
           .resendCode =
               [this] {
                 // Read at the moment of resending: the login step is hidden but alive, so its
                 // fields still hold what was sent at login.
                 return resendCode(auth_, loginForm_->emailField()->text().trimmed(),
                                   loginForm_->passwordField()->text());
               }},
          clock_, pane_);
      form->setObjectName(QStringLiteral("otp-") + pendingUser_->userId);
      otpForm_ = form;
      showContent(form);
      break;
    }
    case AuthStep::forgotPassword: {
      auto send = [this](QString email) -> QCoro::Task<> {
        // The lambda is no coroutine itself; it hands on the task of the use case, so its own
        // capture is not needed after the call.
        return container_->read(passwordUseCaseProvider)->recover(std::move(email));
      };
      auto* form = new ForgotPasswordForm(loginForm_->emailField()->text(), std::move(send),
                                          [this] { setStep(AuthStep::login); }, pane_);
      forgotForm_ = form;
      showContent(form);
      form->emailField()->input()->setFocus();
      break;
    }
  }
}

void LoginPage::login() {
  if (!auth_ || !loginForm_->validate()) return;
  // Cleared before the request, because onAuthState() opens the code step only while there is no
  // pending user.
  completing_ = false;
  codeVerified_ = false;
  pendingUser_.reset();
  // The address is trimmed, the password is not, as spaces can be part of it.
  runDetached(auth_->login(loginForm_->emailField()->text().trimmed(), loginForm_->passwordField()->text()));
}

void LoginPage::onAuthState(const AuthState&, const AuthState& next) {
  render();
  if (!next.hasError()) {
    // The empty pending user makes this a single transition per attempt; later states with the
    // same user do not build a second code form.
    if (step_ == AuthStep::login && next.user && !pendingUser_) {
      pendingUser_ = next.user;
      codeVerified_ = false;
      completing_ = false;
      setStep(AuthStep::otp);
    } else if (next.session) {
      completeAuthenticationIfPossible();
    }
    return;
  }
  // During the code step the error stays in the auth state, which the code form was given access
  // to; elsewhere it is shown as a toast and cleared.
  if (step_ != AuthStep::otp) {
    message(*next.errorMessage);
    auth_->clearError();
    // The button lost the focus while it was busy: the password gets it back for the next try.
    if (step_ == AuthStep::login && !loginForm_->isHidden()) loginForm_->focusPassword();
  }
}

void LoginPage::backFromOtp() {
  pendingUser_.reset();
  codeVerified_ = false;
  completing_ = false;
  setStep(AuthStep::login);
}

void LoginPage::onOtpSuccess() {
  codeVerified_ = true;
  completeAuthenticationIfPossible();
}

void LoginPage::completeAuthenticationIfPossible() {
  // Called both when the code form reports success and when a session appears, in either order. If
  // the session comes first, the unverified code stops it here and onOtpSuccess() gets through
  // later.
  if (step_ != AuthStep::otp || !codeVerified_ || !pendingUser_ || completing_ || !auth_ ||
      !auth_->state().session) {
    return;
  }
  // Set before the coroutine starts, so a state change raised during the hand-over cannot start a
  // second one.
  completing_ = true;
  runDetached(completeAuthentication(*auth_->state().session));
}

QCoro::Task<> LoginPage::completeAuthentication(Session verified) {
  const QPointer<LoginPage> self(this);
  // Kept with the saved account for signing in again once its session is gone.
  if (verified.email.isEmpty()) verified.email = loginForm_->emailField()->text().trimmed();
  SignInHandOver handOver({.session = session_,
                           .taxpayer = [weak = container_] {
                             // The captured guarded pointer turns null with the container, so a
                             // late call gets no provider instead of a dangling one.
                             return weak ? weak->read(taxpayerProvider) : nullptr;
                           },
                           .auth = auth_});
  // Built before the await: GCC 12 frees a lambda made inside an awaited expression twice.
  std::function<bool()> stillShown = [self] { return !self.isNull(); };
  std::optional<QString> token;
  QString failure;
  try {
    token = co_await handOver.completeSignIn(std::move(verified), std::move(stillShown));
  } catch (...) {
    failure = userMessageOf(std::current_exception());
  }
  if (!self) co_return;
  if (!failure.isEmpty()) {
    // Only a failure opens the way for another attempt; after a success the flag stays set.
    completing_ = false;
    message(QStringLiteral("No se pudo guardar la sesión: ") + failure);
    co_return;
  }
  if (container_) container_->invalidate(savedSessionsProvider);
  if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
  // Without a token the page does not navigate.
  if (token) go(QStringLiteral("/?otpBootstrap=") + *token);
}

QCoro::Task<> LoginPage::continueWithAccount(Session account) {
  // One switch at a time: the flag is set before the first await and so also covers the time the
  // prompt is open.
  if (switching_ || !container_) co_return;
  const QPointer<LoginPage> self(this);
  switching_ = true;
  render();
  bool confirmed = false;
  try {
    confirmed = co_await confirmAccountSwitch();
  } catch (...) {
    debugLog(QStringLiteral("[AUTH] Confirmación biométrica fallida: ") + describeError(std::current_exception()));
  }
  if (!self) co_return;
  if (confirmed) {
    // The company loaded for the chosen account is kept when its session becomes the active one.
    SignInHandOver handOver({.session = session_,
                             .taxpayer = [weak = container_] {
                               return weak ? weak->read(taxpayerProvider) : nullptr;
                             },
                             .auth = auth_,
                             .prepareTenant =
                                 [weak = container_](const QString& tenantId) {
                                   if (weak) weak->read(tenantScopeProvider)->prepare(tenantId);
                                 }});
    std::function<bool()> stillShown = [self] { return !self.isNull(); };
    // Copied before the account is moved into the switch, as the password form may need it
    // afterwards.
    const QString email = account.email;
    const SignInHandOver::SwitchOutcome outcome =
        co_await handOver.switchToSavedAccount(std::move(account), std::move(stillShown));
    if (!self) co_return;
    // The saved list changed order either way.
    if (container_) container_->invalidate(savedSessionsProvider);
    if (outcome.switched) {
      if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
      go(QStringLiteral("/dashboard"));
    } else {
      if (outcome.message) message(*outcome.message);
      // A session the server no longer knows opens only with the password:
      // the form takes over, with the account's address filled in.
      if (outcome.sessionRefused) {
        // Reset first, because showPasswordSignIn() renders and would otherwise still show the
        // chooser as switching.
        switching_ = false;
        showPasswordSignIn(email);
        co_return;
      }
    }
  }
  switching_ = false;
  render();
}

void LoginPage::showPasswordSignIn(const QString& email) {
  showLoginForm_ = true;
  // Without an address the field keeps what it had, while the password is emptied in both cases.
  if (!email.isEmpty()) loginForm_->emailField()->input()->setText(email);
  loginForm_->passwordField()->input()->clear();
  render();
  if (email.isEmpty()) {
    loginForm_->focusFirstEmpty();
  } else {
    loginForm_->focusPassword();
  }
}

QCoro::Task<bool> LoginPage::confirmAccountSwitch() {
  QString reason = QStringLiteral("Confirma tu identidad para cambiar de cuenta.");
  // The container is dereferenced without a check: continueWithAccount() has tested it and does
  // not suspend before this call.
  co_return co_await promptBiometric(this, *container_, std::move(reason), false);
}

QCoro::Task<> LoginPage::logoutAllAccounts() {
  if (!container_) co_return;
  const QPointer<LoginPage> self(this);
  // These local copies hold the services in the coroutine frame, so the work can finish even if
  // the page is destroyed meanwhile.
  const auto sessionService = container_->read(sessionServiceProvider);
  const auto session = session_;
  const auto auth = auth_;
  QString failure;
  try {
    // The saved sessions go first; if that throws, the logout is skipped and the failure is
    // reported below.
    co_await sessionService->clearSavedSessions();
    if (session->state().isAuthenticated) co_await session->logout();
  } catch (...) {
    failure = userMessageOf(std::current_exception());
  }
  // Comes before the page check and after the catch, so the sign-in flow is reset even when the
  // page is gone or a step failed.
  auth->resetFlow();
  if (!self) co_return;
  if (container_) container_->invalidate(savedSessionsProvider);
  pendingUser_.reset();
  codeVerified_ = false;
  completing_ = false;
  // The old account list may still be in place until the reload arrives; the flag brings up the
  // form regardless.
  showLoginForm_ = true;
  setStep(AuthStep::login);
  if (!failure.isEmpty()) message(QStringLiteral("No se pudieron cerrar las sesiones: ") + failure);
}

void LoginPage::go(const QString& location) {
  if (AppNavigator* router = AppNavigator::of(this)) {
    router->go(location);
  } else {
    // Only the part before the question mark is logged: "/?otpBootstrap=abc" becomes "/", which
    // keeps the token out of the log.
    debugLog(QStringLiteral("[AUTH] Sin enrutador para abrir ") + location.section(u'?', 0, 0));
  }
}

void LoginPage::message(const QString& text) { AppToast::show(this, text); }

}  // namespace tallora
