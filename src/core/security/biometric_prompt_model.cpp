/*
 * Holds the state of a biometric prompt: `authenticate` runs one attempt at a time and publishes
 * its outcome, `cancel` publishes a negative result. The model may be destroyed while an attempt
 * is suspended, so the code after the await goes through a guarded pointer.
 */
#include "core/security/biometric_prompt_model.h"

#include "core/errors/app_errors.h"
#include "core/logging/debug_console.h"
#include "core/security/biometric_service.h"

#include <QPointer>

namespace tallora {

QString BiometricPromptState::message(const QString& reason) const {
  // Tested first because a retry keeps the previous attempt's `lastFailure` in the state.
  if (authenticating) return reason;
  switch (lastFailure) {
    case BiometricFailure::notEnrolled: return QStringLiteral("No hay ninguna huella, rostro ni código configurado.");
    case BiometricFailure::unavailable:
      return QStringLiteral("Este dispositivo no tiene configurado un código u otra credencial de seguridad.");
    case BiometricFailure::lockedOut: return QStringLiteral("Demasiados intentos. Prueba de nuevo en unos segundos.");
    default: return QStringLiteral("No se pudo confirmar tu identidad.");
  }
}

BiometricPromptModel::BiometricPromptModel(std::shared_ptr<BiometricService> service, QString reason)
    : StateNotifier<BiometricPromptState>(BiometricPromptState{}), service_(std::move(service)),
      reason_(std::move(reason)) {}

QCoro::Task<> BiometricPromptModel::authenticate() {
  if (running_ || state().result || isDisposed()) co_return;
  // Set before `setState`, so a listener that calls back in returns at once.
  running_ = true;
  QPointer<BiometricPromptModel> self(this);
  // Local copies live in the coroutine frame, so the await does not depend on the model's members.
  const auto service = service_;
  const QString reason = reason_;
  BiometricPromptState next = state();
  next.authenticating = true;
  setState(next);

  // Stays `failed` when the service throws.
  BiometricFailure outcome = BiometricFailure::failed;
  try {
    outcome = co_await service->authenticate(reason);
  } catch (...) {
    // Leave the user a way out (retry or cancel) instead of a dialog stuck
    // in "authenticating".
    debugLog(QStringLiteral("[BIOMETRIC] Error al autenticar: ") + describeError(std::current_exception()));
  }
  if (!self) co_return;
  // Cleared before the checks below, so an early return doesn't block later attempts.
  self->running_ = false;
  if (self->isDisposed() || self->state().result) co_return;

  // Read again, since the state may have changed during the await.
  BiometricPromptState done = self->state();
  done.authenticating = false;
  if (outcome == BiometricFailure::none) {
    done.result = true;
  } else {
    done.failed = true;
    done.lastFailure = outcome;
  }
  self->setState(done);
}

void BiometricPromptModel::cancel() {
  if (state().result) return;
  BiometricPromptState next = state();
  next.authenticating = false;
  next.result = false;
  setState(next);
}

}  // namespace tallora
