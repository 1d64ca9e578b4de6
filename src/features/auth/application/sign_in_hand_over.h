#pragma once

#include "core/auth/session.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tallora {

class AuthProvider;
class SessionNotifier;
class TaxpayerNotifier;

// Makes an account the active one inside the session notifier's account-switch
// mark: after a verified sign-in, or when a saved account is chosen. Once an
// account is staged the flow always ends by activating or discarding it, also
// when the screen that asked for it is gone, so the secure store and the
// session state never name different accounts; on failure the previous
// account's company is loaded again.
class SignInHandOver {
 public:
  struct Services {
    std::shared_ptr<SessionNotifier> session;
    // The current company notifier (it is replaced when the tenant changes); null once gone.
    std::function<std::shared_ptr<TaxpayerNotifier>()> taxpayer;
    std::shared_ptr<AuthProvider> auth;
    // Optional: drops the data of the company that is bound now and binds
    // `tenantId`, so what is loaded for the staged account survives its activation.
    std::function<void(const QString& tenantId)> prepareTenant;
  };

  // How a switch to a saved account ended.
  struct SwitchOutcome {
    bool switched = false;
    // What to tell the user when it did not switch; none when there is nothing to say.
    std::optional<QString> message;
    // The server refused the account's session (it expired or the server forgot
    // it): only signing in again with the password opens it.
    bool sessionRefused = false;
  };

  explicit SignInHandOver(Services services);

  // Stages the verified session, resets the company and activates the
  // session; yields the one-time token that lets the splash skip the
  // biometric gate, and makes the sign-in flow forget the verified tokens.
  // When `stillWanted` says no once the session is staged, it is discarded and
  // none is yielded. Failures pass on after the previous account is restored.
  // A sign-in that does not end leaves the saved accounts as they were.
  QCoro::Task<std::optional<QString>> completeSignIn(Session verified, std::function<bool()> stillWanted);

  // Opens a saved account: stages it, loads its company and activates it when
  // the company loaded; otherwise the previous account stays active and its
  // company is loaded again. With `forgetRefusedAccount` an account whose
  // refusal is final (its session refused with 401/403 or expired, its
  // company unknown to the server) is also removed from the saved accounts;
  // after a network failure or a server error it always stays saved. The
  // outcome's message says which.
  QCoro::Task<SwitchOutcome> switchToSavedAccount(Session chosen, std::function<bool()> stillWanted,
                                                  bool forgetRefusedAccount = false);

 private:
  QCoro::Task<> restorePrevious(std::optional<Session> previous);
  QCoro::Task<> discardQuietly(Session staged, bool removeSavedAccount);

  Services services_;
};

}  // namespace tallora
