#pragma once

#include "core/providers/provider.h"
#include "core/storage/preferences_service.h"
#include "core/storage/secure_storage_service.h"

#include <memory>

namespace tallora {

// One secure store over the desktop's secret service, for the container's life.
extern const Provider<std::shared_ptr<SecureStorageService>> secureStorageProvider;

// The preferences gateway, for the container's life.
extern const Provider<std::shared_ptr<PreferencesService>> preferencesServiceProvider;

}  // namespace tallora
