#pragma once

#include "core/providers/future_notifier.h"
#include "core/providers/provider.h"
#include "core/providers/provider_family.h"
#include "features/taxpayer/data/datasources/taxpayer_remote_data_source.h"
#include "features/taxpayer/data/datasources/taxpayer_web_socket_data_source.h"
#include "features/taxpayer/domain/repositories/taxpayer_repository.h"
#include "features/taxpayer/presentation/notifiers/taxpayer_notifier.h"

#include <QByteArray>

#include <memory>
#include <optional>

namespace tallora {

// The taxpayer feature's pieces. Each lives as long as the container and
// reads (never watches) what it needs, so none is rebuilt by a dependency.
extern const Provider<std::shared_ptr<TaxpayerRemoteDataSource>> taxpayerRemoteDataSourceProvider;
// One channel per container; fails to build when the WebSocket address
// cannot be formed from the configuration.
extern const Provider<std::shared_ptr<TaxpayerWebSocketDataSource>> taxpayerWebSocketDataSourceProvider;
extern const Provider<std::shared_ptr<TaxpayerRepository>> taxpayerRepositoryProvider;
extern const Provider<std::shared_ptr<GetTaxpayerUseCase>> getTaxpayerUseCaseProvider;
extern const Provider<std::shared_ptr<SyncTaxpayerUseCase>> syncTaxpayerUseCaseProvider;
extern const Provider<std::shared_ptr<SwitchTaxpayerEnvironmentUseCase>> switchTaxpayerEnvironmentUseCaseProvider;
extern const Provider<std::shared_ptr<UploadTaxpayerSignatureUseCase>> uploadTaxpayerSignatureUseCaseProvider;
extern const Provider<std::shared_ptr<UploadTaxpayerLogoUseCase>> uploadTaxpayerLogoUseCaseProvider;
extern const Provider<std::shared_ptr<WatchTaxpayerConfigUseCase>> watchTaxpayerConfigUseCaseProvider;
extern const Provider<std::shared_ptr<DisconnectTaxpayerUseCase>> disconnectTaxpayerUseCaseProvider;

// The signed-in company. Tenant-scoped: when the company changes or the user
// signs out, the container disposes the notifier, which closes the live channel.
//   auto notifier = container.read(taxpayerProvider);
//   co_await notifier->initialize(session.accessToken, session.tenantId);
//   container.listenState(taxpayerProvider, [](const TaxpayerState& state) { … });
extern const Provider<std::shared_ptr<TaxpayerNotifier>> taxpayerProvider;

// The company logo by RUC: none for a blank RUC (no request) or an empty
// reply. Computed once per RUC; refresh with `container.invalidate(taxpayerLogoProvider(ruc))`
// or the notifier's `reload`. Tenant-scoped like the company itself.
using TaxpayerLogoNotifier = FutureNotifier<std::optional<QByteArray>>;
extern const ProviderFamily<std::shared_ptr<TaxpayerLogoNotifier>, QString> taxpayerLogoProvider;

}  // namespace tallora
