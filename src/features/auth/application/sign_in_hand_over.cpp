#include "features/auth/application/sign_in_hand_over.h"

#include "core/auth/session_notifier.h"
#include "core/auth/session_refusal.h"
#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/network/user_message.h"
#include "features/auth/presentation/providers/auth_provider.h"
#include "features/taxpayer/presentation/notifiers/taxpayer_notifier.h"

namespace tallora {

namespace {

// Ends the account-switch mark however the flow leaves.
class SwitchMark {
 public:
  explicit SwitchMark(std::shared_ptr<SessionNotifier> session) : session_(std::move(session)) {
    session_->beginAccountSwitch();
  }
  SwitchMark(const SwitchMark&) = delete;
  SwitchMark& operator=(const SwitchMark&) = delete;
  ~SwitchMark() { session_->endAccountSwitch(); }

 private:
  std::shared_ptr<SessionNotifier> session_;
};

}  // namespace

SignInHandOver::SignInHandOver(Services services) : services_(std::move(services)) {}

QCoro::Task<std::optional<QString>> SignInHandOver::completeSignIn(Session verified,
                                                                   std::function<bool()> stillWanted) {
  const Services services = services_;
  const std::optional<Session> previous = services.session->state().session;
  const SwitchMark mark(services.session);
  const Session built = std::move(verified);
  // Staging replaces a saved account of the same company; a sign-in that does
  // not end must leave the saved accounts (and their refresh tokens) as they were.
  const QList<Session> savedBefore = co_await services.session->savedAccounts();
  std::optional<Session> staged;
  std::exception_ptr failure;
  std::optional<QString> token;
  try {
    staged = co_await services.session->stageSession(built);
    if (stillWanted()) {
      if (const auto taxpayer = services.taxpayer()) co_await taxpayer->reset();
      services.session->activateStagedSession(*staged);
      token = services.session->issueOtpBootstrapToken();
      services.auth->forgetSession();
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure && token) co_return token;
  // Not activated: the store goes back to the account the state still shows.
  co_await discardQuietly(staged.value_or(built), false);
  try {
    co_await services.session->restoreSavedAccounts(savedBefore);
  } catch (...) {
    debugLog(QStringLiteral("[AUTH] No se pudieron restaurar las cuentas guardadas: ") +
             describeError(std::current_exception()));
  }
  if (failure) {
    co_await restorePrevious(previous);
    std::rethrow_exception(failure);
  }
  co_return std::nullopt;
}

QCoro::Task<SignInHandOver::SwitchOutcome> SignInHandOver::switchToSavedAccount(Session chosen,
                                                                               std::function<bool()> stillWanted,
                                                                               bool forgetRefusedAccount) {
  const Services services = services_;
  const std::optional<Session> previous = services.session->state().session;
  const SwitchMark mark(services.session);
  std::optional<Session> staged;
  std::exception_ptr failure;
  // Why the chosen company did not open, in the words of its state, and whether that is final.
  std::optional<QString> refusal;
  bool finalRefusal = false;
  bool sessionRefused = false;
  bool activated = false;
  bool prepared = false;
  try {
    if (const auto taxpayer = services.taxpayer()) co_await taxpayer->reset();
    staged = co_await services.session->stageSession(chosen);
    if (stillWanted()) {
      if (services.prepareTenant) {
        services.prepareTenant(staged->tenantId);
        prepared = true;
      }
      const auto taxpayer = services.taxpayer();
      if (!taxpayer) throw StateError(QStringLiteral("La empresa no está disponible."));
      co_await taxpayer->initialize(staged->accessToken, staged->tenantId);
      if (taxpayer->hasValidTaxpayer()) {
        services.session->activateStagedSession(*staged);
        activated = true;
      } else {
        const TaxpayerState company = taxpayer->state();
        // Empty when the company gave no reason: the sentence below says it alone.
        refusal = company.errorMessage.value_or(QString()).trimmed();
        sessionRefused = isSessionRefusalStatus(company.errorStatus);
        finalRefusal = company.isCompanyNotFound() || sessionRefused;
        co_await taxpayer->reset();
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (activated) co_return SwitchOutcome{true, std::nullopt};
  if (failure) {
    debugLog(QStringLiteral("[AUTH] Cambio de cuenta fallido: ") + describeError(failure));
    finalRefusal = isSessionRefused(failure);
    sessionRefused = finalRefusal;
  }
  // The previous account comes back. The chosen one leaves the saved accounts
  // only when the caller asked so and its refusal is final (its session
  // refused or expired, its company unknown); after a network failure or a
  // server error it stays saved for another try.
  const bool forget = forgetRefusedAccount && finalRefusal;
  if (staged || failure) co_await discardQuietly(staged.value_or(chosen), forget);
  if (prepared) services.prepareTenant(previous ? previous->tenantId : QString());
  co_await restorePrevious(previous);
  if (!failure && !refusal) co_return SwitchOutcome{false, std::nullopt};

  QString reason;
  if (sessionRefused) {
    reason = QStringLiteral("La sesión de esta cuenta expiró. Vuelve a ingresar con tu contraseña.");
  } else if (failure) {
    reason = QStringLiteral("No se pudo abrir la cuenta: ") + userMessageOf(failure);
  } else if (refusal->isEmpty()) {
    reason = QStringLiteral("No se pudo abrir la empresa de esta cuenta.");
  } else {
    reason = QStringLiteral("No se pudo abrir la empresa de esta cuenta: ") + *refusal;
  }
  if (!reason.endsWith(u'.')) reason += u'.';
  if (forget) {
    debugLog(QStringLiteral("[AUTH] La cuenta elegida se quitó de las cuentas guardadas"));
    reason += QStringLiteral(" La cuenta se quitó de tus cuentas guardadas.");
  } else if (!finalRefusal) {
    reason += QStringLiteral(" La cuenta sigue guardada; inténtalo de nuevo más tarde.");
  }
  co_return SwitchOutcome{false, reason, sessionRefused};
}

QCoro::Task<> SignInHandOver::discardQuietly(Session staged, bool removeSavedAccount) {
  const std::shared_ptr<SessionNotifier> session = services_.session;
  try {
    co_await session->discardStagedSession(std::move(staged), removeSavedAccount);
  } catch (...) {
    debugLog(QStringLiteral("[AUTH] No se pudo descartar la cuenta preparada: ") +
             describeError(std::current_exception()));
  }
}

// Loads the previous account's company again; failures only go to the log.
QCoro::Task<> SignInHandOver::restorePrevious(std::optional<Session> previous) {
  const auto getTaxpayer = services_.taxpayer;
  try {
    if (const auto taxpayer = getTaxpayer()) {
      co_await taxpayer->reset();
      if (previous) co_await taxpayer->initialize(previous->accessToken, previous->tenantId);
    }
  } catch (...) {
    debugLog(QStringLiteral("[AUTH] No se pudo recargar la empresa anterior: ") +
             describeError(std::current_exception()));
  }
}

}  // namespace tallora
