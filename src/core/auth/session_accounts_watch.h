#pragma once

#include "core/auth/session.h"
#include "core/providers/provider_subscription.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

namespace tallora {

class ProviderContainer;

// The signed-in session and the saved company accounts of a container, kept
// current for a screen that lists them (the account switcher, the menu). The
// saved accounts are read again whenever the session's accounts revision
// moves on.
class SessionAccountsWatch {
 public:
  enum class Change { session, savedAccounts };
  using OnChange = std::function<void(Change)>;

  // Starts listening to `container`; both listeners answer at once.
  // `onChange` runs after each new session and each new list of saved accounts.
  void attach(ProviderContainer* container, OnChange onChange);

  // Null until attached, and once the container is gone.
  ProviderContainer* container() const;
  const std::optional<Session>& current() const { return current_; }
  const QList<Session>& saved() const { return saved_; }

 private:
  void watchSaved(int revision);

  QPointer<ProviderContainer> container_;
  OnChange onChange_;
  Subscription sessionSubscription_;
  Subscription accountsSubscription_;
  int watchedRevision_ = -1;
  QList<Session> saved_;
  std::optional<Session> current_;
};

}  // namespace tallora
