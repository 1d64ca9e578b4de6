#include "features/dashboard/presentation/providers/dashboard_providers.h"

#include "core/network/network_providers.h"
#include "core/providers/ref.h"
#include "core/time/clock_provider.h"
#include "features/dashboard/data/dashboard_source.h"

namespace tallora {

const Provider<std::shared_ptr<DashboardNotifier>> dashboardProvider{
    QStringLiteral("dashboardProvider"),
    [](Ref& ref) {
      std::shared_ptr<HttpClient> client = ref.watch(apiClientProvider)->client();
      return std::make_shared<DashboardNotifier>([client] { return DashboardSource::load(client); },
                                                 *ref.watch(clockProvider));
    },
    ProviderOptions{.autoDispose = true, .tenantScoped = true}};

}  // namespace tallora
