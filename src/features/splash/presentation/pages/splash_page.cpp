/*
 * Takes the user from launch to the first real page. The first show arms the start, and a paint or
 * a timer triggers _initialize(), which restores the session, waits out an account switch, passes
 * the biometric stage, loads the company and then navigates or leaves an error on screen. The
 * stages share member flags, from which render() picks the visible view. initializing_ bars a
 * second run until a retry clears it. Coroutines may resume after the page is destroyed, so a
 * QPointer is tested before members are used again.
 */
#include "features/splash/presentation/pages/splash_page.h"

#include "core/async/detached.h"
#include "core/auth/session_providers.h"
#include "core/errors/app_errors.h"
#include "core/providers/provider_container.h"
#include "core/providers/provider_scope.h"
#include "core/security/biometric_service.h"
#include "core/storage/storage_providers.h"
#include "features/auth/presentation/theme/signin_style.h"
#include "features/splash/presentation/widgets/splash_views.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "presentation/navigation/app_navigator.h"
#include "presentation/navigation/app_startup_location.h"

#include <QPointer>
#include <QStackedLayout>
#include <QTimer>

namespace tallora {
namespace {

// 100 polls 50 ms apart give an account switch about 5 seconds before start-up gives up with an
// error.
constexpr std::chrono::milliseconds kSwitchPoll{50};
constexpr int kSwitchPolls = 100;
constexpr std::chrono::milliseconds kFirstFrameWait{300};

}  // namespace

SplashPage::SplashPage(Clock& clock, QWidget* parent) : QWidget(parent), clock_(clock) {
  setObjectName(QStringLiteral("SplashPage"));
  SigninStyle::install(this);
  stack_ = new QStackedLayout(this);
  logoView_ = new QWidget(this);
  auto* centre = new QVBoxLayout(logoView_);
  centre->addWidget(new SplashLogo(112, logoView_), 0, Qt::AlignCenter);
  emptyView_ = new QWidget(this);
  errorView_ = new SplashErrorView(this);
  gate_ = new BiometricGate(this);
  for (QWidget* view : {logoView_, emptyView_, static_cast<QWidget*>(errorView_), static_cast<QWidget*>(gate_)}) {
    stack_->addWidget(view);
  }
  connect(errorView_, &SplashErrorView::retryRequested, this, [this] { runDetached(retry()); });
  connect(errorView_, &SplashErrorView::signOutRequested, this, [this] { runDetached(signOutToLogin()); });
  connect(gate_, &BiometricGate::retryRequested, this, [this] { runDetached(_retryBiometric()); });
  connect(gate_, &BiometricGate::cancelRequested, this, [this] { runDetached(_cancelBiometric()); });
  render();
}

// The start-up runs once this page is on screen, so the window shows the
// splash at once rather than after the session and the next page are ready;
// a window that is not drawn (started minimised) starts a moment later all the same.
void SplashPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget gets a show event whenever it reappears, so later ones must not start another run.
  if (started_) return;
  started_ = true;
  awaitingFirstFrame_ = true;
  QTimer::singleShot(kFirstFrameWait, this, &SplashPage::startAfterFirstFrame);
}

void SplashPage::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  // Queued: the frame being painted is flushed to the screen first.
  if (awaitingFirstFrame_) QMetaObject::invokeMethod(this, &SplashPage::startAfterFirstFrame, Qt::QueuedConnection);
}

void SplashPage::startAfterFirstFrame() {
  // The timer and the queued paint calls both land here, and several paints may queue before the
  // first call runs; the first to arrive clears the flag and the others return.
  if (!awaitingFirstFrame_) return;
  awaitingFirstFrame_ = false;
  runDetached(_initialize());
}

// Turns a server failure into text for the user, ignoring case. The permission test comes first,
// so status 403 with code tenant_not_found gives the permission text, while the same code with
// status 404 gives the missing-company text. An unmatched error comes back unchanged, which
// _initialize() uses to tell whether it was translated.
QString SplashPage::displayStartupError(const QString& error, std::optional<int> status, const QString& code) {
  const QString text = error.toUpper();
  const QString serverCode = code.trimmed().toUpper();
  // The permission text answers an HTTP 403 (the failure's status, whatever its body), not any "403" in a message.
  if (status == 403 || text.contains(QStringLiteral("ROL NO AUTORIZADO")) || text.contains(QStringLiteral("FORBIDDEN"))) {
    return QStringLiteral(
        "Tu usuario no tiene permiso para acceder a esta empresa. Pide al administrador que habilite tu rol o "
        "inicia sesión con otra cuenta.");
  }
  for (const QString& notFound :
       {QStringLiteral("TAXPAYER_NOT_FOUND"), QStringLiteral("TENANT_NOT_FOUND"), QStringLiteral("TAXPAYER_SYNC")}) {
    if (serverCode.contains(notFound) || text.contains(notFound)) {
      return QStringLiteral(
          "No se encontró la empresa de esta sesión en el servidor. Verifica que el RUC exista y esté sincronizado "
          "con el SRI, luego pulsa Reintentar.");
    }
  }
  return error;
}

bool SplashPage::requiresAutomaticLogout(const QString& message) {
  const QString text = message.toUpper();
  return text.contains(QStringLiteral("SESSION_NOT_FOUND")) || text.contains(QStringLiteral("SESSION_REVOKED")) ||
         text.contains(QStringLiteral("USER_NOT_FOUND"));
}

// The gate hides an error, and an error hides the waiting views. With neither, the logo shows
// unless the biometric lock is known to be on, when the page stays blank.
void SplashPage::render() {
  if (showGate_) {
    gate_->setState(authenticating_, failure_, kMaxBiometricAttempts - attempts_);
    stack_->setCurrentWidget(gate_);
  } else if (!error_) {
    stack_->setCurrentWidget(biometricEnabled_ ? emptyView_ : logoView_);
  } else {
    errorView_->setError(*error_);
    stack_->setCurrentWidget(errorView_);
  }
}

void SplashPage::goNamed(const QString& name) {
  if (AppNavigator* router = AppNavigator::of(this)) router->goNamed(name);
}

void SplashPage::go(const QString& location) {
  if (AppNavigator* router = AppNavigator::of(this)) router->go(location);
}

std::optional<QString> SplashPage::pendingLocation() const {
  AppNavigator* router = AppNavigator::of(this);
  return router ? AppStartupLocation::pendingFrom(router->currentRouteLocation()) : std::nullopt;
}

// Runs the start-up sequence. initializing_ stays true at the end, even after a failure, so
// another run needs it set to false first, as retry() and _retryBiometric() do.
QCoro::Task<> SplashPage::_initialize() {
  if (initializing_) co_return;
  initializing_ = true;
  error_.reset();
  render();
  const QPointer<SplashPage> self(this);
  const QPointer<ProviderContainer> container = &ProviderScope::of(this);
  std::optional<QString> failure;
  try {
    const std::shared_ptr<SessionNotifier> session = container->read(sessionProvider);
    co_await session->restoreSession();
    if (!self) co_return;
    for (int poll = 0; poll < kSwitchPolls && session->state().isSwitchingAccount; ++poll) {
      co_await sleepFor(clock_, kSwitchPoll);
      if (!self) co_return;
    }
    // Read after the loop, so a switch that ended during the last wait still counts as finished.
    const SessionState state = session->state();
    if (state.isSwitchingAccount) {
      error_ = QStringLiteral("El cambio de cuenta tardó demasiado.");
      render();
      co_return;
    }
    if (!state.isAuthenticated || !state.session) {
      // The sign-in asked for before the session was read (the way on from a
      // password reset opened by its link) opens itself; a plain start, or
      // any other page asked for, shows the carousel.
      const std::optional<QString> pending = pendingLocation();
      if (pending && RouteLocation::parse(*pending).path() == QStringLiteral("/login")) {
        go(*pending);
      } else {
        goNamed(QStringLiteral("onboarding"));
      }
      co_return;
    }
    const bool mayContinue = co_await _validateBiometricAccess();
    // A refusal leaves the gate on screen, where the user can try again or cancel.
    if (!self || !container || !mayContinue) co_return;

    const std::shared_ptr<TaxpayerNotifier> taxpayer = container->read(taxpayerProvider);
    co_await taxpayer->initialize(state.session->accessToken, state.session->tenantId);
    if (!self) co_return;
    const TaxpayerState company = taxpayer->state();
    if (company.hasError()) {
      // Code and message are joined with a space so that one search covers both and the end of one
      // cannot merge with the start of the other.
      if (requiresAutomaticLogout(company.errorCode + u' ' + *company.errorMessage)) {
        co_await _closeInvalidSession();
      } else {
        // The failure named in plain words: the server's message, or what went wrong with its reply.
        const QString shown = displayStartupError(*company.errorMessage, company.errorStatus, company.errorCode);
        // An unchanged text means no known case matched, so a prefix says what was being loaded;
        // the translated texts stand alone.
        error_ = shown == *company.errorMessage
                     ? QStringLiteral("No se pudo cargar la empresa. ") + shown
                     : shown;
        render();
      }
    } else if (!company.taxpayer) {
      error_ = QStringLiteral("No se encontró la empresa de esta sesión.");
      render();
    } else if (company.isConfigurationComplete()) {
      const std::optional<QString> pending = pendingLocation();
      if (pending) {
        go(*pending);
      } else {
        goNamed(QStringLiteral("dashboard"));
      }
    } else {
      goNamed(QStringLiteral("taxpayer-configuration"));
    }
  } catch (...) {
    // co_await is not allowed in a catch handler, so the text is kept and dealt with after the
    // block.
    failure = describeError(std::current_exception());
  }
  if (!failure || !self) co_return;
  if (requiresAutomaticLogout(*failure)) {
    co_await _closeInvalidSession();
  } else {
    error_ = QStringLiteral("No se pudo iniciar Tallora.");
    render();
  }
}

// Gives true when start-up may go on, and false when the gate stays up or the page has gone. A
// retry from the gate runs the whole sequence again, and attempts_ carries over between those
// runs.
QCoro::Task<bool> SplashPage::_validateBiometricAccess() {
  const QPointer<SplashPage> self(this);
  const QPointer<ProviderContainer> container = &ProviderScope::of(this);
  const std::shared_ptr<SessionNotifier> session = container->read(sessionProvider);
  AppNavigator* router = AppNavigator::of(this);
  const std::optional<QString> token =
      router ? router->currentRouteLocation().queryValue(QStringLiteral("otpBootstrap")) : std::nullopt;
  if (session->consumeOtpBootstrapToken(token)) co_return true;

  const std::shared_ptr<PreferencesService> preferences = container->read(preferencesServiceProvider);
  const bool enabled = co_await preferences->isBiometricEnabled();
  if (!self || !container) co_return false;
  if (enabled != biometricEnabled_) {
    biometricEnabled_ = enabled;
    render();
  }
  if (!enabled) co_return true;

  // With the attempts used up no prompt opens: the gate is shown as failed, with zero tries left.
  if (attempts_ >= kMaxBiometricAttempts) {
    showGate_ = true;
    authenticating_ = false;
    failure_ = BiometricFailure::failed;
    render();
    co_return false;
  }
  const std::shared_ptr<BiometricService> biometrics = container->read(biometricServiceProvider);
  const bool available = co_await biometrics->isAvailable();
  if (!self) co_return false;
  if (!available) co_return true;

  showGate_ = true;
  authenticating_ = true;
  failure_.reset();
  // Counted before the prompt, so a failed or cancelled prompt uses up a try and the number on the
  // gate already includes it. If the maximum were 3, the first prompt would be drawn with 2 left.
  attempts_ += 1;
  render();
  const BiometricFailure outcome = co_await biometrics->authenticate(QStringLiteral("Confirma tu identidad para abrir Tallora."));
  if (!self) co_return false;
  authenticating_ = false;
  if (outcome == BiometricFailure::none) {
    showGate_ = false;
    render();
    co_return true;
  }
  failure_ = outcome;
  render();
  co_return false;
}

// Both notifiers are fetched before the first await and held by shared_ptr, so no page check is
// needed: no member is touched after resuming. The company data is cleared before the session
// ends.
QCoro::Task<> SplashPage::_closeInvalidSession() {
  ProviderContainer& container = ProviderScope::of(this);
  const std::shared_ptr<TaxpayerNotifier> taxpayer = container.read(taxpayerProvider);
  const std::shared_ptr<SessionNotifier> session = container.read(sessionProvider);
  co_await taxpayer->reset();
  co_await session->endSession(SessionNotifier::revokedSessionNotice(),
                               QStringLiteral("el servidor ya no reconoce la sesión o el usuario"));
}

QCoro::Task<> SplashPage::retry() {
  const QPointer<SplashPage> self(this);
  const std::shared_ptr<TaxpayerNotifier> taxpayer = ProviderScope::of(this).read(taxpayerProvider);
  co_await taxpayer->reset();
  if (!self) co_return;
  // Until the reset is done the flag still bars another run; left set, it would make _initialize()
  // return at once.
  initializing_ = false;
  co_await _initialize();
}

QCoro::Task<> SplashPage::signOutToLogin() {
  const QPointer<SplashPage> self(this);
  const std::shared_ptr<SessionNotifier> session = ProviderScope::of(this).read(sessionProvider);
  co_await session->logout();
  if (self) goNamed(QStringLiteral("login"));
}

// Repeats the whole sequence, session restore included, rather than the prompt alone; unlike
// retry(), it does not reset the company data first.
QCoro::Task<> SplashPage::_retryBiometric() {
  initializing_ = false;
  co_await _initialize();
}

// Signs out like signOutToLogin(), but ends at onboarding instead of the login page. The page
// check guards goNamed(), which looks up the navigator from this widget.
QCoro::Task<> SplashPage::_cancelBiometric() {
  const QPointer<SplashPage> self(this);
  const std::shared_ptr<SessionNotifier> session = ProviderScope::of(this).read(sessionProvider);
  co_await session->logout();
  if (self) goNamed(QStringLiteral("onboarding"));
}

}  // namespace tallora
