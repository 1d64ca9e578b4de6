/*
 * Keeps the dashboard's result fresh: construction starts a load, and the end of the latest load
 * arms the timer for the next one. Each load takes a ticket at its start, and one that finds a
 * newer ticket at its end neither publishes nor arms a timer, though its caller still gets the
 * outcome.
 */
#include "features/dashboard/presentation/notifiers/dashboard_notifier.h"

#include "core/async/detached.h"

namespace tallora {

DashboardNotifier::DashboardNotifier(Loader loader, Clock& clock)
    : StateNotifier(AsyncValue<DashboardData>::loading()), loader_(std::move(loader)), clock_(clock) {
  reload();
}

QCoro::Task<DashboardData> DashboardNotifier::refresh() {
  QPointer<DashboardNotifier> self(this);
  const quint64 ticket = ++ticket_;
  reloadTimer_.reset();
  // Copied into this frame: its captures outlive a disposal during the load.
  const Loader loader = loader_;
  if (!state().isLoading()) setState(state().asLoading());
  try {
    DashboardData data = co_await loader();
    // The notifier may be gone after the wait, so self is tested first. With loads 1 and 2
    // running, ticket_ is 2, and load 1 stays silent even if it ends last.
    if (self && !self->isDisposed() && self->ticket_ == ticket) {
      self->setState(AsyncValue<DashboardData>::data(data));
      self->reloadTimer_ = self->clock_.startTimer(kReloadAfter, [self] {
        if (self) self->reload();
      });
    }
    co_return data;
  } catch (...) {
    if (self && !self->isDisposed() && self->ticket_ == ticket) {
      self->setState(self->state().withError(std::current_exception()));
      self->reloadTimer_ = self->clock_.startTimer(kRetryAfterFailure, [self] {
        if (self) self->reload();
      });
    }
    throw;
  }
}

void DashboardNotifier::reload() { runDetached(reloadQuietly(this)); }

QCoro::Task<> DashboardNotifier::reloadQuietly(QPointer<DashboardNotifier> self) {
  if (!self) co_return;
  // The failure is in the state.
  try {
    co_await self->refresh();
  } catch (...) {
  }
}

void DashboardNotifier::onDisposed() { reloadTimer_.reset(); }

}  // namespace tallora
