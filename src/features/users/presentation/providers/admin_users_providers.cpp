/*
 * Wires the data source, the repository and the notifier together and ties the loaded list to one
 * account. The list provider listens to the session and invalidates itself when the account
 * differs, so the next notifier starts its own load. Between such changes the notifier asks for
 * the current session at each load.
 */
#include "features/users/presentation/providers/admin_users_providers.h"

#include "core/auth/session_providers.h"
#include "core/network/network_providers.h"
#include "core/providers/ref.h"

namespace tallora {
namespace {

// Who the list was loaded for: a renewed token keeps it, another account does not.
bool sameAccount(const SessionState& previous, const SessionState& next) {
  // User, company and role are compared, so a new role alone also counts as a change. Two
  // signed-out states both give an empty list and are equal.
  const auto key = [](const SessionState& state) {
    return state.session ? QStringList{state.session->userId, state.session->tenantId, state.session->role}
                         : QStringList{};
  };
  return key(previous) == key(next);
}

}  // namespace

const Provider<std::shared_ptr<AdminUsersRepository>> adminUsersRepositoryProvider{
    QStringLiteral("adminUsersRepositoryProvider"), [](Ref& ref) {
      return std::make_shared<AdminUsersRepository>(
          std::make_shared<AdminUsersRemoteDatasource>(ref.watch(apiClientProvider)->client()));
    }};

const Provider<std::shared_ptr<AdminUsersNotifier>> adminUsersProvider{
    QStringLiteral("adminUsersProvider"),
    [](Ref& ref) {
      // Held weakly, so the list's notifier does not keep the session's alive. Once that is gone
      // the reader returns no session and a load ends in the access error.
      const std::weak_ptr<SessionNotifier> session = ref.read(sessionProvider);
      ref.listenState(sessionProvider, [ref](const SessionState& previous, const SessionState& next) {
        if (!sameAccount(previous, next) && ref.mounted()) ref.invalidateSelf();
      });
      return std::make_shared<AdminUsersNotifier>(ref.watch(adminUsersRepositoryProvider),
                                                  [session]() -> std::optional<Session> {
                                                    const auto notifier = session.lock();
                                                    if (!notifier) return std::nullopt;
                                                    return notifier->state().session;
                                                  });
    },
    ProviderOptions{.tenantScoped = true}};

}  // namespace tallora
