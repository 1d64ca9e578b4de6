#pragma once

#include "core/auth/session.h"
#include "core/auth/session_notifier.h"
#include "core/auth/session_revocation_monitor.h"
#include "core/auth/session_service.h"
#include "core/realtime/channel_token_source.h"
#include "core/providers/future_notifier.h"
#include "core/providers/provider.h"
#include "core/providers/provider_family.h"

#include <QList>

#include <memory>

namespace tallora {

// One session service over `secureStorageProvider`, for the container's life.
extern const Provider<std::shared_ptr<SessionService>> sessionServiceProvider;

// The signed-in account and its renewals, for the container's life. It
// renews when `appLifecycleProvider` reports a return to the foreground.
extern const Provider<std::shared_ptr<SessionNotifier>> sessionProvider;

// The live channels' token: the session's current one, renewed through it
// when a channel's token is refused.
extern const Provider<std::shared_ptr<ChannelTokenSource>> channelTokenSourceProvider;

// Keeps the session revocation stream open while someone watches it (the
// application root view does, for the app's whole life).
extern const Provider<std::shared_ptr<SessionRevocationMonitor>> sessionRevocationMonitorProvider;

// The saved company accounts, newest first. Keyed by the caller's
// `SessionState::accountsRevision`: a new revision reads the list again.
extern const ProviderFamily<std::shared_ptr<FutureNotifier<QList<Session>>>, int> savedSessionsProvider;

}  // namespace tallora
