/*
 * Wires the feature together: API client, datasource, repository, use case and notifier, each
 * builder reading the provider before it. The first three providers hand out objects typed for the
 * next layer, while the last one also supplies the way to find the current tenant. Of the four, it
 * alone is tenant-scoped, as it alone holds a company's data.
 */
#include "features/capabilities/presentation/providers/capability_providers.h"

#include "core/auth/session_providers.h"
#include "core/network/api_client.h"
#include "core/network/network_providers.h"
#include "core/providers/ref.h"
#include "features/capabilities/data/repositories/capability_repository_impl.h"

namespace tallora {

const Provider<std::shared_ptr<CapabilityRemoteDatasource>> capabilityRemoteDatasourceProvider{
    QStringLiteral("capabilityRemoteDatasourceProvider"), [](Ref& ref) -> std::shared_ptr<CapabilityRemoteDatasource> {
      return std::make_shared<CapabilityRemoteDatasourceImpl>(ref.read(apiClientProvider)->client());
    }};

const Provider<std::shared_ptr<CapabilityRepository>> capabilityRepositoryProvider{
    QStringLiteral("capabilityRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<CapabilityRepository> {
      return std::make_shared<CapabilityRepositoryImpl>(ref.read(capabilityRemoteDatasourceProvider));
    }};

const Provider<std::shared_ptr<GetMyCapabilityProfileUseCase>> getMyCapabilityProfileUseCaseProvider{
    QStringLiteral("getMyCapabilityProfileUseCaseProvider"), [](Ref& ref) {
      return std::make_shared<GetMyCapabilityProfileUseCase>(ref.read(capabilityRepositoryProvider));
    }};

const Provider<std::shared_ptr<CapabilityProfileNotifier>> capabilityProfileProvider{
    QStringLiteral("capabilityProfileProvider"),
    [](Ref& ref) {
      // The reader keeps its own copy of `ref` and looks up the session at each call, so `load`
      // sees the tenant of that moment rather than the one present at creation.
      return std::make_shared<CapabilityProfileNotifier>(
          ref.read(getMyCapabilityProfileUseCaseProvider), [ref]() -> QString {
            // Once `ref` is unmounted the session is not read; the empty id makes `load` report
            // that no session is active.
            if (!ref.mounted()) return QString();
            const auto& session = ref.read(sessionProvider)->state().session;
            return session ? session->tenantId : QString();
          });
    },
    ProviderOptions{.tenantScoped = true}};

}  // namespace tallora
