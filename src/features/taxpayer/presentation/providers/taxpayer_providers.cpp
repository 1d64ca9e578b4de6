/*
 * Builds the taxpayer feature as a chain of providers: the API client and the WebSocket settings
 * feed two data sources, these feed one repository, the repository feeds the use cases, and the
 * use cases feed the notifier that screens read. Dependencies are fetched through the Ref handed
 * to each builder, so objects built in one container share the same data sources and repository.
 * The logo family skips the repository and use cases and asks the remote data source directly. The
 * company notifier and the logos are the tenant-scoped entries; the layers below them carry no
 * tenant option.
 */
#include "features/taxpayer/presentation/providers/taxpayer_providers.h"

#include "core/auth/session_providers.h"
#include "core/config/app_environment.h"
#include "core/network/network_providers.h"
#include "core/providers/ref.h"
#include "features/taxpayer/data/repositories/taxpayer_repository_impl.h"

namespace tallora {
namespace {

// Works for a use case whose constructor takes just the repository pointer; one that needs more
// has to get its own provider, written out like those below.
template <class UseCase>
Provider<std::shared_ptr<UseCase>> useCaseProvider(const char* name) {
  // The name arrives as a runtime pointer, which QStringLiteral cannot take, so it is converted
  // here and must stay within Latin-1.
  return Provider<std::shared_ptr<UseCase>>(QString::fromLatin1(name), [](Ref& ref) {
    return std::make_shared<UseCase>(ref.read(taxpayerRepositoryProvider));
  });
}

}  // namespace

const Provider<std::shared_ptr<TaxpayerRemoteDataSource>> taxpayerRemoteDataSourceProvider{
    QStringLiteral("taxpayerRemoteDataSourceProvider"), [](Ref& ref) -> std::shared_ptr<TaxpayerRemoteDataSource> {
      // make_shared yields a pointer to the implementation, so the lambda spells out the interface
      // pointer as its return type to match the provider.
      return std::make_shared<TaxpayerRemoteDataSourceImpl>(ref.read(apiClientProvider)->client());
    }};

const Provider<std::shared_ptr<TaxpayerWebSocketDataSource>> taxpayerWebSocketDataSourceProvider{
    QStringLiteral("taxpayerWebSocketDataSourceProvider"), [](Ref& ref) -> std::shared_ptr<TaxpayerWebSocketDataSource> {
      return std::make_shared<TaxpayerWebSocketDataSourceImpl>(AppEnvironment::websocketBaseUrl(),
                                                               ref.read(channelTokenSourceProvider));
    }};

const Provider<std::shared_ptr<TaxpayerRepository>> taxpayerRepositoryProvider{
    QStringLiteral("taxpayerRepositoryProvider"), [](Ref& ref) -> std::shared_ptr<TaxpayerRepository> {
      return std::make_shared<TaxpayerRepositoryImpl>(ref.read(taxpayerRemoteDataSourceProvider),
                                                      ref.read(taxpayerWebSocketDataSourceProvider));
    }};

const Provider<std::shared_ptr<GetTaxpayerUseCase>> getTaxpayerUseCaseProvider =
    useCaseProvider<GetTaxpayerUseCase>("getTaxpayerUseCaseProvider");
const Provider<std::shared_ptr<SyncTaxpayerUseCase>> syncTaxpayerUseCaseProvider =
    useCaseProvider<SyncTaxpayerUseCase>("syncTaxpayerUseCaseProvider");
const Provider<std::shared_ptr<SwitchTaxpayerEnvironmentUseCase>> switchTaxpayerEnvironmentUseCaseProvider =
    useCaseProvider<SwitchTaxpayerEnvironmentUseCase>("switchTaxpayerEnvironmentUseCaseProvider");
const Provider<std::shared_ptr<UploadTaxpayerSignatureUseCase>> uploadTaxpayerSignatureUseCaseProvider =
    useCaseProvider<UploadTaxpayerSignatureUseCase>("uploadTaxpayerSignatureUseCaseProvider");
const Provider<std::shared_ptr<UploadTaxpayerLogoUseCase>> uploadTaxpayerLogoUseCaseProvider =
    useCaseProvider<UploadTaxpayerLogoUseCase>("uploadTaxpayerLogoUseCaseProvider");
const Provider<std::shared_ptr<WatchTaxpayerConfigUseCase>> watchTaxpayerConfigUseCaseProvider =
    useCaseProvider<WatchTaxpayerConfigUseCase>("watchTaxpayerConfigUseCaseProvider");
const Provider<std::shared_ptr<DisconnectTaxpayerUseCase>> disconnectTaxpayerUseCaseProvider =
    useCaseProvider<DisconnectTaxpayerUseCase>("disconnectTaxpayerUseCaseProvider");

// Designated initializers must follow the order in which UseCases declares its members, so
// reordering that struct means reordering this list.
const Provider<std::shared_ptr<TaxpayerNotifier>> taxpayerProvider{
    QStringLiteral("taxpayerProvider"),
    [](Ref& ref) {
      return std::make_shared<TaxpayerNotifier>(TaxpayerNotifier::UseCases{
          .getTaxpayer = ref.read(getTaxpayerUseCaseProvider),
          .syncTaxpayer = ref.read(syncTaxpayerUseCaseProvider),
          .switchEnvironment = ref.read(switchTaxpayerEnvironmentUseCaseProvider),
          .uploadSignature = ref.read(uploadTaxpayerSignatureUseCaseProvider),
          .uploadLogo = ref.read(uploadTaxpayerLogoUseCaseProvider),
          .watchConfig = ref.read(watchTaxpayerConfigUseCaseProvider),
          .disconnect = ref.read(disconnectTaxpayerUseCaseProvider),
      });
    },
    ProviderOptions{.tenantScoped = true}};

const ProviderFamily<std::shared_ptr<TaxpayerLogoNotifier>, QString> taxpayerLogoProvider{
    QStringLiteral("taxpayerLogoProvider"),
    [](Ref& ref, const QString& ruc) {
      const std::shared_ptr<TaxpayerRemoteDataSource> remote = ref.read(taxpayerRemoteDataSourceProvider);
      // The loader owns copies of the pointer and the RUC, so it can run again on a reload without
      // touching the builder's reference parameters.
      return std::make_shared<TaxpayerLogoNotifier>([remote, ruc] { return remote->getLogo(ruc); });
    },
    ProviderOptions{.tenantScoped = true}};

}  // namespace tallora
