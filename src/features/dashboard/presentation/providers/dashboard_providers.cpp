#include "features/dashboard/presentation/providers/dashboard_providers.h"

#include "core/network/network_providers.h"
#include "core/providers/ref.h"
#include "core/time/clock_provider.h"
#include "features/billing/invoice/presentation/providers/invoice_providers.h"
#include "features/dashboard/data/dashboard_source.h"

namespace tallora {

const Provider<std::shared_ptr<DashboardNotifier>> dashboardProvider{
    QStringLiteral("dashboardProvider"),
    [](Ref& ref) {
      std::shared_ptr<HttpClient> client = ref.watch(apiClientProvider)->client();
      auto notifier = std::make_shared<DashboardNotifier>([client] { return DashboardSource::load(client); },
                                                          *ref.watch(clockProvider));
      // Watched, so on screen (the dashboard, the notifications): an invoice
      // issued here changes the day's sales and the latest invoices at once.
      const std::weak_ptr<DashboardNotifier> weak = notifier;
      ref.listenState(issuedInvoicesProvider, [weak](const quint64&) {
        if (const auto dashboard = weak.lock()) dashboard->reload();
      });
      return notifier;
    },
    ProviderOptions{.autoDispose = true, .tenantScoped = true}};

}  // namespace tallora
