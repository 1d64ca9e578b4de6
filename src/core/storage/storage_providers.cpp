/*
 * Ties the storage interfaces to their concrete classes, so users of a provider depend on the
 * interface alone.
 */
#include "core/storage/storage_providers.h"

#include "core/storage/keychain_secure_store.h"

namespace tallora {

const Provider<std::shared_ptr<SecureStorageService>> secureStorageProvider{
    QStringLiteral("secureStorageProvider"), [](Ref&) -> std::shared_ptr<SecureStorageService> {
      return std::make_shared<SecureStorageServiceImpl>(std::make_shared<KeychainSecureStore>());
    }};

// No path is passed, so the service settles on its default file when it is built.
const Provider<std::shared_ptr<PreferencesService>> preferencesServiceProvider{
    QStringLiteral("preferencesServiceProvider"),
    [](Ref&) -> std::shared_ptr<PreferencesService> { return std::make_shared<PreferencesServiceImpl>(); }};

}  // namespace tallora
