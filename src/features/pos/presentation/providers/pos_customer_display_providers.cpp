/*
 * Wires up the customer display: a presenter that runs on the app's clock, and two notifiers whose
 * build() runs inside their creators, so a reader receives them already built. None of the three
 * is tenant scoped.
 */
#include "features/pos/presentation/providers/pos_customer_display_providers.h"

#include "core/providers/ref.h"
#include "core/time/clock_provider.h"

namespace tallora {

const Provider<std::shared_ptr<PosCustomerDisplayPresenter>> posCustomerDisplayPresenterProvider{
    QStringLiteral("posCustomerDisplayPresenterProvider"),
    [](Ref& ref) { return std::make_shared<PosCustomerDisplayPresenter>(*ref.read(clockProvider)); }};

const Provider<std::shared_ptr<PosCustomerDisplaySyncNotifier>> posCustomerDisplaySyncProvider{
    QStringLiteral("posCustomerDisplaySyncProvider"), [](Ref& ref) {
      auto notifier = std::make_shared<PosCustomerDisplaySyncNotifier>(ref);
      // Done here so that watching the provider is enough; PosPage, for one, only keeps the
      // subscription.
      notifier->build();
      return notifier;
    }};

const Provider<std::shared_ptr<PosCustomerDisplayNotifier>> posCustomerDisplayProvider{
    QStringLiteral("posCustomerDisplayProvider"), [](Ref&) {
      auto notifier = std::make_shared<PosCustomerDisplayNotifier>();
      notifier->build();
      return notifier;
    }};

}  // namespace tallora
