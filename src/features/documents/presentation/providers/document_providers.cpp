/*
 * Builds the documents client from the shared API client and the ids of the signed-in company and
 * user, as a provider that watches both sources.
 */
#include "features/documents/presentation/providers/document_providers.h"

#include "core/auth/session_providers.h"
#include "core/errors/app_errors.h"
#include "core/network/network_providers.h"
#include "core/providers/ref.h"

namespace tallora {

const Provider<std::shared_ptr<ElectronicDocumentsApi>> electronicDocumentsApiProvider{
    QStringLiteral("electronicDocumentsApiProvider"),
    [](Ref& ref) {
      const SessionState state = ref.watchState(sessionProvider);
      const std::shared_ptr<ApiClient> api = ref.watch(apiClientProvider);
      // Must come before the client is built, because the next line reads both ids out of the
      // session.
      if (!state.session) throw StateError(QStringLiteral("La sesión ha terminado."));
      return std::make_shared<ElectronicDocumentsApi>(api->client(), state.session->tenantId, state.session->userId);
    },
    ProviderOptions{.autoDispose = true, .tenantScoped = true}};

}  // namespace tallora
