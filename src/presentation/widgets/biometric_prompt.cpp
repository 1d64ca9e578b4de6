#include "presentation/widgets/biometric_prompt.h"

#include "core/providers/provider_container.h"
#include "core/security/biometric_confirmation.h"
#include "core/security/biometric_prompt_model.h"
#include "core/security/biometric_service.h"
#include "core/async/wake_signal.h"
#include "core/storage/storage_providers.h"
#include "presentation/widgets/biometric_prompt_dialog.h"
#include "presentation/widgets/overlay_host.h"

#include <QPointer>

namespace tallora {

QCoro::Task<bool> promptBiometric(QWidget* context, ProviderContainer& ref, QString reason, bool force) {
  const QPointer<QWidget> mounted(context);
  // Both reads happen before the first suspension: `ref` is not used after it.
  auto preferences = ref.read(preferencesServiceProvider);
  auto biometrics = ref.read(biometricServiceProvider);
  const bool required = co_await isBiometricConfirmationRequired(std::move(preferences), biometrics, force);
  if (!required) co_return true;
  if (!mounted) co_return false;
  QWidget* host = OverlayHost::of(mounted);
  if (!host) co_return false;

  // The model outlives the dialog: a dialog that goes unanswered cancels it,
  // so this always hears back. The wake-up is deleted from the event loop,
  // never inside the queued call that resumes this coroutine.
  const auto model = std::make_shared<BiometricPromptModel>(std::move(biometrics), std::move(reason));
  const std::unique_ptr<WakeSignal, void (*)(WakeSignal*)> answered(new WakeSignal,
                                                                     [](WakeSignal* wake) { wake->deleteLater(); });
  QObject::connect(model.get(), &StateNotifierBase::changed, answered.get(), &WakeSignal::wake);
  new BiometricPromptDialog(host, model);
  while (!model->state().result) {
    co_await answered->next();
  }
  const bool confirmed = *model->state().result;
  co_return confirmed;
}

}  // namespace tallora
