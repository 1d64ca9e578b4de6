#pragma once

#include "core/auth/session.h"
#include "core/auth/session_service.h"
#include "core/providers/future_notifier.h"
#include "core/providers/provider.h"
#include "core/providers/provider_family.h"

#include <QList>

#include <memory>

namespace tallora {

// One session service over `secureStorageProvider`, for the container's life.
extern const Provider<std::shared_ptr<SessionService>> sessionServiceProvider;

// The saved company accounts, newest first. Keyed by the caller's
// `SessionState::accountsRevision`: a new revision reads the list again.
extern const ProviderFamily<std::shared_ptr<FutureNotifier<QList<Session>>>, int> savedSessionsProvider;

}  // namespace tallora
