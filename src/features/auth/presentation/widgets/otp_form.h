#pragma once

#include "core/time/clock.h"
#include "features/auth/domain/entities/auth_user.h"
#include "features/auth/presentation/state/auth_state.h"
#include "features/auth/presentation/widgets/otp_status.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;

namespace tallora {

class AuthProvider;
class OtpInput;
class ResendCodeButton;

// The second sign-in step: the user types the mailed code, which is verified
// through the sign-in notifier. A refusal shows the failure, "Código
// incorrecto", and gives back empty boxes 1.2 s later; an accepted code shows
// "Código verificado" and reports success once, 900 ms later.
class OtpForm : public QWidget {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kIdleAfterError{1200};
  static constexpr std::chrono::milliseconds kSuccessDelay{900};
  static constexpr std::chrono::seconds kResendCountdown{60};

  struct Callbacks {
    std::function<void()> onSuccess;
    std::function<void()> onBack;
    // Asks the server for a new code; fails when it could not.
    std::function<QCoro::Task<>()> resendCode;
  };

  OtpForm(AuthUser user, std::shared_ptr<AuthProvider> auth, Callbacks callbacks, Clock& clock = systemClock(),
          QWidget* parent = nullptr);
  ~OtpForm() override;

  const AuthUser& user() const { return user_; }
  OtpStatus status() const { return status_; }
  OtpInput* input() const { return input_; }
  ResendCodeButton* resendButton() const { return resend_; }
  QPushButton* backButton() const { return back_; }

 private:
  void verify(const QString& typed);
  void handleAuthStateChanged(const AuthState& previous, const AuthState& next);
  void setStatus(OtpStatus status);
  void back();
  QCoro::Task<bool> resend();

  AuthUser user_;
  std::shared_ptr<AuthProvider> auth_;
  Callbacks callbacks_;
  Clock& clock_;
  AuthState lastState_;
  QString code_;
  OtpStatus status_ = OtpStatus::idle;
  bool successHandled_ = false;
  bool awaitingResult_ = false;
  std::optional<QString> lastSubmitted_;
  std::unique_ptr<TimerHandle> statusTimer_;
  OtpInput* input_;
  ResendCodeButton* resend_;
  QPushButton* back_;
};

}  // namespace tallora
