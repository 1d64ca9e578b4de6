#pragma once

#include "core/providers/provider.h"
#include "features/dashboard/presentation/notifiers/dashboard_notifier.h"

#include <memory>

namespace tallora {

// The dashboard's result for the signed-in company, watched by the dashboard
// page and the notifications feed: disposed (with its reload timer) when
// neither watches it, dropped on a change of company.
//   auto subscription = container.listenState(dashboardProvider, onState, true);
extern const Provider<std::shared_ptr<DashboardNotifier>> dashboardProvider;

}  // namespace tallora
