#pragma once

#include "core/auth/session.h"

#include <optional>

namespace tallora {

// What `SessionState::copyWith` replaces; absent members keep their value.
// `clearSession` drops the session whatever `session` says.
struct SessionStatePatch {
  std::optional<Session> session;
  std::optional<bool> isLoading;
  std::optional<bool> isAuthenticated;
  std::optional<bool> isInitialized;
  std::optional<bool> isSwitchingAccount;
  std::optional<bool> isRecoveryPending;
  std::optional<int> accountsRevision;
  std::optional<QString> endNotice;
  bool clearSession = false;
  bool clearEndNotice = false;
};

// The app's view of the signed-in account.
struct SessionState {
  std::optional<Session> session;
  bool isLoading = false;           // a restore or logout is running
  bool isAuthenticated = false;     // the active account may be used
  bool isInitialized = false;       // a restore or sign-out decided the start state
  bool isSwitchingAccount = false;  // an account switch is running
  bool isRecoveryPending = false;   // the last renewal failed transiently; a retry is scheduled
  int accountsRevision = 0;         // raised whenever the saved accounts may have changed
  // Why the last session ended without the user asking (a refused renewal, a
  // revocation), for the page the user lands on; none once that page showed it.
  std::optional<QString> endNotice;

  SessionState copyWith(const SessionStatePatch& patch) const {
    SessionState next = *this;
    if (patch.session) next.session = patch.session;
    if (patch.clearSession) next.session.reset();
    if (patch.isLoading) next.isLoading = *patch.isLoading;
    if (patch.isAuthenticated) next.isAuthenticated = *patch.isAuthenticated;
    if (patch.isInitialized) next.isInitialized = *patch.isInitialized;
    if (patch.isSwitchingAccount) next.isSwitchingAccount = *patch.isSwitchingAccount;
    if (patch.isRecoveryPending) next.isRecoveryPending = *patch.isRecoveryPending;
    if (patch.accountsRevision) next.accountsRevision = *patch.accountsRevision;
    if (patch.endNotice) next.endNotice = patch.endNotice;
    if (patch.clearEndNotice) next.endNotice.reset();
    return next;
  }

  bool operator==(const SessionState&) const = default;
};

}  // namespace tallora
