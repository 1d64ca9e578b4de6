#pragma once

#include "core/security/biometric_failure.h"
#include "core/time/clock.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QStackedLayout;

namespace tallora {

class BiometricGate;
class SplashErrorView;

// The app's first location "/": restores the stored session, waits for an
// account switch still running, asks for the biometric confirmation when the
// user enabled it, loads the company and routes on (onboarding, the company's
// configuration, the location first asked for, or the dashboard).
class SplashPage : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxBiometricAttempts = 3;

  explicit SplashPage(Clock& clock = systemClock(), QWidget* parent = nullptr);

  // The error as the user reads it.
  static QString displayStartupError(const QString& error, std::optional<int> status = std::nullopt,
                                     const QString& code = {});
  // Whether an error names a missing or revoked session or a missing user.
  static bool requiresAutomaticLogout(const QString& message);

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QCoro::Task<> _initialize();
  QCoro::Task<bool> _validateBiometricAccess();
  QCoro::Task<> _closeInvalidSession();
  QCoro::Task<> retry();
  QCoro::Task<> signOutToLogin();
  QCoro::Task<> _retryBiometric();
  QCoro::Task<> _cancelBiometric();
  void startAfterFirstFrame();
  void goNamed(const QString& name);
  void go(const QString& location);
  // The location asked for before the start-up ("redirect"), when safe.
  std::optional<QString> pendingLocation() const;
  void render();

  Clock& clock_;
  QStackedLayout* stack_;
  QWidget* logoView_;
  QWidget* emptyView_;
  SplashErrorView* errorView_;
  BiometricGate* gate_;

  bool started_ = false;
  bool awaitingFirstFrame_ = false;
  bool initializing_ = false;
  std::optional<QString> error_;
  bool showGate_ = false;
  bool biometricEnabled_ = false;
  bool authenticating_ = false;
  std::optional<BiometricFailure> failure_;
  int attempts_ = 0;
};

}  // namespace tallora
