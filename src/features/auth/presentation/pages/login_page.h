#pragma once

#include "core/auth/session.h"
#include "core/providers/provider_subscription.h"
#include "core/time/clock.h"
#include "features/auth/domain/entities/auth_user.h"
#include "features/auth/presentation/state/auth_state.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QFrame;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace tallora {

class AccountChooser;
class AuthProvider;
class ForgotPasswordForm;
class LoginForm;
class LoginShowcase;
class OtpForm;
class ProviderContainer;
class SessionNotifier;

// The sign-in screen ("/login"): a saved company account to continue with, or
// e-mail and password followed by the mailed code, or a recovery link. A
// verified sign-in is handed to the session notifier and the app goes to "/"
// with a one-time bootstrap token; a saved account opens the dashboard.
// With "addAccount=true" a signed-in user adds a further account.
class LoginPage : public QWidget {
  Q_OBJECT

 public:
  explicit LoginPage(bool addAccountMode = false, Clock& clock = systemClock(), QWidget* parent = nullptr);
  ~LoginPage() override;

  bool isAddAccountMode() const { return addAccountMode_; }
  AuthStep step() const { return step_; }
  bool isSwitching() const { return switching_; }
  bool isCompleting() const { return completing_; }
  LoginForm* loginForm() const { return loginForm_; }
  AccountChooser* accountChooser() const { return chooser_; }
  OtpForm* otpForm() const;
  ForgotPasswordForm* forgotPasswordForm() const;
  QPushButton* backToAccountsButton() const { return backToAccounts_; }
  // Why the last session ended without the user asking; hidden when it did not.
  QFrame* sessionEndNotice() const { return endNotice_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void attach();
  void arrange(bool stacked);
  void render();
  // The password form for an account whose session is gone, its address filled in.
  void showPasswordSignIn(const QString& email);
  void showContent(QWidget* content);
  void onAuthState(const AuthState& previous, const AuthState& next);
  void watchSavedAccounts(int revision);
  void showEndNotice(const QString& text);

  void login();
  void backFromOtp();
  void onOtpSuccess();
  void completeAuthenticationIfPossible();
  QCoro::Task<> completeAuthentication(Session verified);
  QCoro::Task<> continueWithAccount(Session account);
  QCoro::Task<bool> confirmAccountSwitch();
  QCoro::Task<> logoutAllAccounts();
  void setStep(AuthStep step);
  void go(const QString& location);
  void message(const QString& text);

  bool addAccountMode_;
  Clock& clock_;
  QPointer<ProviderContainer> container_;
  std::shared_ptr<AuthProvider> auth_;
  std::shared_ptr<SessionNotifier> session_;
  Subscription authSubscription_;
  Subscription sessionSubscription_;
  Subscription accountsSubscription_;
  int watchedRevision_ = -1;
  QList<Session> accounts_;

  AuthStep step_ = AuthStep::login;
  std::optional<AuthUser> pendingUser_;
  bool completing_ = false;
  bool showLoginForm_ = false;
  bool switching_ = false;
  bool codeVerified_ = false;

  QHBoxLayout* panes_;
  LoginShowcase* showcase_;
  QVBoxLayout* canvasColumn_;
  bool stacked_ = false;
  QWidget* pane_;
  QVBoxLayout* paneColumn_;
  QPointer<QWidget> content_;
  QWidget* loginStep_;
  QFrame* endNotice_;
  LoginForm* loginForm_;
  AccountChooser* chooser_;
  QPushButton* backToAccounts_;
  QPointer<OtpForm> otpForm_;
  QPointer<ForgotPasswordForm> forgotForm_;
};

}  // namespace tallora
