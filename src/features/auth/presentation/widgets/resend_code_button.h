#pragma once

#include "core/time/clock.h"

#include <QCoroTask>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;

namespace tallora {

class ProgressRing;

// "¿No recibiste el código?" with a countdown ("Podrás solicitar uno nuevo en
// 01:00") and, once it reaches zero, "Reenviar código". The action yields
// whether a new code went out; only then does the countdown start again.
class ResendCodeButton : public QWidget {
  Q_OBJECT

 public:
  using Action = std::function<QCoro::Task<bool>()>;

  ResendCodeButton(Action action, std::chrono::seconds countdown, Clock& clock = systemClock(),
                   QWidget* parent = nullptr);
  ~ResendCodeButton() override;

  int secondsRemaining() const { return secondsRemaining_; }
  bool isResending() const { return resending_; }
  // Minutes and seconds, two digits each: "01:00", "00:59".
  QString timeText() const;
  QPushButton* resendButton() const { return button_; }
  QLabel* countdownLabel() const { return countdownLabel_; }

  // Hidden (but keeping its place) while the code is being checked; a hidden
  // button ignores clicks. The countdown goes on meanwhile.
  void setShown(bool shown);
  bool isShown() const { return shown_; }

 private:
  void startTimer();
  void tick();
  QCoro::Task<> resend();
  void refresh();

  Action action_;
  std::chrono::seconds countdownLength_;
  Clock& clock_;
  int secondsRemaining_ = 0;
  bool resending_ = false;
  bool shown_ = true;
  std::unique_ptr<TimerHandle> timer_;
  QLabel* countdownLabel_;
  QPushButton* button_;
  QGraphicsOpacityEffect* opacity_;
  ProgressRing* ring_;
};

}  // namespace tallora
