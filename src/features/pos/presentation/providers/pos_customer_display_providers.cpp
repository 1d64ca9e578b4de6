#include "features/pos/presentation/providers/pos_customer_display_providers.h"

#include "core/providers/ref.h"

namespace tallora {

const Provider<std::shared_ptr<PosCustomerDisplaySyncNotifier>> posCustomerDisplaySyncProvider{
    QStringLiteral("posCustomerDisplaySyncProvider"), [](Ref& ref) {
      auto notifier = std::make_shared<PosCustomerDisplaySyncNotifier>(ref);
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
