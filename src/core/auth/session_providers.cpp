#include "core/auth/session_providers.h"

#include "core/providers/ref.h"
#include "core/storage/storage_providers.h"

namespace tallora {

const Provider<std::shared_ptr<SessionService>> sessionServiceProvider{
    QStringLiteral("sessionServiceProvider"), [](Ref& ref) -> std::shared_ptr<SessionService> {
      return std::make_shared<SessionServiceImpl>(ref.read(secureStorageProvider));
    }};

const ProviderFamily<std::shared_ptr<FutureNotifier<QList<Session>>>, int> savedSessionsProvider{
    QStringLiteral("savedSessionsProvider"), [](Ref& ref, const int&) {
      return std::make_shared<FutureNotifier<QList<Session>>>(
          [service = ref.read(sessionServiceProvider)] { return service->getSavedSessions(); });
    }};

}  // namespace tallora
