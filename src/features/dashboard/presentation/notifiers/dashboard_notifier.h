#pragma once

#include "core/providers/async_value.h"
#include "core/providers/state_notifier.h"
#include "core/time/clock.h"
#include "features/dashboard/data/dashboard_data.h"

#include <QCoroTask>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

namespace tallora {

// The dashboard's one result, shared by the dashboard page and the
// notifications feed. It loads when created and again 45 seconds after each
// successful load, on the injected clock; after a failed load it tries again
// in the background 15 seconds later, so one failure never leaves the screens
// on their error. A refresh cancels the pending timer, keeps the earlier
// result in the state while it runs (and beside a failure), and only the
// latest load publishes. Disposal cancels the timer.
//   co_await container->read(dashboardProvider)->refresh();
class DashboardNotifier : public StateNotifier<AsyncValue<DashboardData>> {
 public:
  using Loader = std::function<QCoro::Task<DashboardData>()>;
  static constexpr std::chrono::seconds kReloadAfter{45};
  static constexpr std::chrono::seconds kRetryAfterFailure{15};

  DashboardNotifier(Loader loader, Clock& clock);

  // Loads again and hands the result (or the failure) to the caller too.
  QCoro::Task<DashboardData> refresh();
  // Loads again; nobody waits (the retry button, the timer).
  void reload();
  bool hasPendingReload() const { return reloadTimer_ != nullptr; }

 protected:
  void onDisposed() override;

 private:
  static QCoro::Task<> reloadQuietly(QPointer<DashboardNotifier> self);

  Loader loader_;
  Clock& clock_;
  std::unique_ptr<TimerHandle> reloadTimer_;
  quint64 ticket_ = 0;
};

}  // namespace tallora
