/*
 * Runs the one-time load of the profile and publishes its progress as states. A load passes the
 * tenant check, then the guard against repeats, then the await, and ends in a state with either a
 * profile or an error message.
 */
#include "features/capabilities/presentation/notifiers/capability_profile_notifier.h"

#include "core/async/settle.h"
#include "core/network/user_message.h"

#include <QPointer>

namespace tallora {

QString CapabilityProfileNotifier::resolveErrorMessage(std::exception_ptr error) {
  return userMessageOr(error, QStringLiteral("No se pudieron obtener las capacidades de tu plan."));
}

QCoro::Task<> CapabilityProfileNotifier::load() {
  // An unset reader and a blank id both count as no session.
  const QString tenantId = tenantId_ ? tenantId_().trimmed() : QString();
  if (tenantId.isEmpty()) {
    setState(state().copyWith({.isLoading = state().isLoading,
                               .isRefreshing = state().isRefreshing,
                               .errorMessage = QStringLiteral("No hay una sesión de tenant activa."),
                               .clearProfile = true}));
    co_return;
  }
  // Must come before the await: `isLoading` is set just below, so a second call made meanwhile
  // stops here.
  if (state().isLoading || state().profile) co_return;
  setState(state().copyWith({.isLoading = true, .isRefreshing = false, .clearError = true}));
  // The notifier may be gone when the await ends; `self` detects that, and the local `useCase`
  // stays valid without it.
  const QPointer<CapabilityProfileNotifier> self(this);
  const std::shared_ptr<GetMyCapabilityProfileUseCase> useCase = useCase_;
  std::optional<TenantCapabilityProfile> profile;
  const std::exception_ptr failure = co_await settle(useCase->call(), profile);
  if (!self || self->isDisposed()) co_return;
  if (failure) {
    self->setState(
        self->state().copyWith({.isLoading = false, .isRefreshing = false, .errorMessage = resolveErrorMessage(failure)}));
    co_return;
  }
  // Dereferencing `profile` relies on `settle` having filled it whenever it reports no failure.
  self->setState(self->state().copyWith({.profile = *profile, .isLoading = false, .isRefreshing = false, .clearError = true}));
}

}  // namespace tallora
