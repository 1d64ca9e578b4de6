/*
 * Runs an account switch as a coroutine: it skips the account already in use, asks for the
 * identity check, hands the chosen session to SignInHandOver and shows a notice if the switch
 * fails with a message. The screen and the container can both go away while it is suspended, so
 * they are held through QPointer and tested after a wait. The session is taken by value, which
 * keeps it alive in the coroutine's frame.
 */
#include "features/auth/presentation/widgets/account_switch.h"

#include "core/auth/session_notifier.h"
#include "core/auth/session_providers.h"
#include "core/auth/tenant_scope.h"
#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/network/user_message.h"
#include "core/providers/provider_container.h"
#include "features/auth/application/sign_in_hand_over.h"
#include "features/auth/presentation/providers/auth_providers.h"
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"
#include "presentation/widgets/app_toast.h"
#include "presentation/widgets/biometric_prompt.h"

#include <QPointer>
#include <QWidget>

namespace tallora {

QCoro::Task<> AccountSwitch::run(QWidget* context, ProviderContainer& ref, Session chosen) {
  const QPointer<QWidget> view(context);
  const QPointer<ProviderContainer> container(&ref);
  const auto session = container->read(sessionProvider);
  if (session->state().session && session->state().session->tenantId == chosen.tenantId) co_return;

  bool confirmed = false;
  // A prompt that throws is logged and leaves confirmed false, so it ends like a refusal, without
  // a notice.
  try {
    QString reason = QStringLiteral("Confirma tu identidad para cambiar de cuenta.");
    confirmed = co_await promptBiometric(context, *container, std::move(reason), false);
  } catch (...) {
    debugLog(QStringLiteral("[AUTH] Confirmación biométrica fallida: ") + describeError(std::current_exception()));
  }
  if (!confirmed || !view || !container) co_return;

  // Once confirmed, the switch runs to its end even if the screen goes.
  SignInHandOver handOver({.session = session,
                           .taxpayer = [container] { return container ? container->read(taxpayerProvider) : nullptr; },
                           .auth = container->read(authProvider),
                           .prepareTenant =
                               [container](const QString& tenantId) {
                                 // The callbacks can run after the container is gone, so they test
                                 // it on each call.
                                 if (container) container->read(tenantScopeProvider)->prepare(tenantId);
                               }});
  std::function<bool()> always = [] { return true; };
  SignInHandOver::SwitchOutcome outcome;
  try {
    outcome = co_await handOver.switchToSavedAccount(std::move(chosen), std::move(always), true);
  } catch (const AppError& refused) {
    // Another switch is running: this one never started.
    outcome.message = refused.message();
  } catch (...) {
    outcome.message = userMessageOf(std::current_exception());
  }
  // A notice needs a living screen, a switch that did not happen and a message to show; if one is
  // missing, the run ends silently.
  if (!view || outcome.switched || !outcome.message) co_return;
  debugLog(QStringLiteral("[AUTH] La cuenta elegida no se abrió"));
  AppToast::show(view, *outcome.message);
}

}  // namespace tallora
