#pragma once

#include "core/providers/provider.h"
#include "features/users/presentation/notifiers/admin_users_notifier.h"

#include <memory>

namespace tallora {

// The users' requests over the signed-in account's client.
extern const Provider<std::shared_ptr<AdminUsersRepository>> adminUsersRepositoryProvider;

// The owner's user list, kept for the container's life so a later visit shows
// it at once. It belongs to the account that loaded it: a sign-out, another
// company or another account drops it, and it loads again under the new one.
extern const Provider<std::shared_ptr<AdminUsersNotifier>> adminUsersProvider;

}  // namespace tallora
