/*
 * Mirrors the session state and its saved accounts into plain members and reports each change
 * through one callback. The session listener drives the accounts listener, which is replaced when
 * the revision changes.
 */
#include "core/auth/session_accounts_watch.h"

#include "core/auth/session_providers.h"
#include "core/providers/provider_container.h"

namespace tallora {

void SessionAccountsWatch::attach(ProviderContainer* container, OnChange onChange) {
  container_ = container;
  onChange_ = std::move(onChange);
  sessionSubscription_ = container_->listenState(
      sessionProvider,
      [this](const SessionState& state) {
        current_ = state.session;
        watchSaved(state.accountsRevision);
        onChange_(Change::session);
      },
      true);
}

ProviderContainer* SessionAccountsWatch::container() const { return container_; }

void SessionAccountsWatch::watchSaved(int revision) {
  if (revision == watchedRevision_) return;
  // Starting at -1 lets revision 0 through the check above.
  watchedRevision_ = revision;
  accountsSubscription_ = container_->listenState(
      savedSessionsProvider(revision),
      [this](const AsyncValue<QList<Session>>& accounts) {
        // An error or a value not yet there gives an empty list.
        saved_ = accounts.hasError() ? QList<Session>() : accounts.value().value_or(QList<Session>());
        onChange_(Change::savedAccounts);
      },
      true);
}

}  // namespace tallora
