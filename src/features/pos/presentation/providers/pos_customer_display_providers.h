#pragma once

#include "core/providers/provider.h"
#include "features/pos/application/pos_customer_display_presenter.h"
#include "features/pos/presentation/notifiers/pos_customer_display_notifier.h"
#include "features/pos/presentation/notifiers/pos_customer_display_sync_notifier.h"

#include <memory>

namespace tallora {

// The customer display, one provider on each side of the window channel.
//   container.watch(posCustomerDisplaySyncProvider);  // main window: keeps the display in step
//   container.listenState(posCustomerDisplayProvider, show, true);  // display window

// Main window: opens the display window and carries snapshots to it; it
// remembers the window for as long as the container lives.
extern const Provider<std::shared_ptr<PosCustomerDisplayPresenter>> posCustomerDisplayPresenterProvider;
// Main window: pushes the sale to the display; lives as long as the container
// once something read it.
extern const Provider<std::shared_ptr<PosCustomerDisplaySyncNotifier>> posCustomerDisplaySyncProvider;
// Display window: what the display shows, kept current by the window channel.
extern const Provider<std::shared_ptr<PosCustomerDisplayNotifier>> posCustomerDisplayProvider;

}  // namespace tallora
