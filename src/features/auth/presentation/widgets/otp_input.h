#pragma once

#include "core/time/clock.h"
#include "features/auth/presentation/widgets/otp_status.h"

#include <QList>
#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QStackedLayout;
class QVariantAnimation;

namespace tallora {

class OtpStatusBadge;
class ProgressRing;

// Six one-digit boxes for the mailed code, or, while not idle, what became of
// the code. Typing moves along the boxes; a whole code pasted into one box
// fills all six; Backspace in an empty box clears the one before and goes
// there. A full code drops the focus and is reported once through `completed`.
// After a refusal the boxes empty themselves 900 ms later.
class OtpInput : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kLength = 6;
  static constexpr std::chrono::milliseconds kClearAfterError{900};

  explicit OtpInput(Clock& clock = systemClock(), QWidget* parent = nullptr);
  ~OtpInput() override;

  void setStatus(OtpStatus status);
  OtpStatus status() const { return status_; }
  // The six boxes' texts joined in order.
  QString otp() const;
  QLineEdit* box(int index) const { return boxes_.at(index); }

 signals:
  void completed(const QString& code);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  friend class OtpBox;

  void onEdited(int index, const QString& text);
  void onBackspace(int index);
  void onPaste(int index);
  void moveFocus(int index);
  void clearOtp();
  void focusFirstEmpty();
  void showStatus();

  Clock& clock_;
  OtpStatus status_ = OtpStatus::idle;
  QList<QLineEdit*> boxes_;
  QStackedLayout* pages_;
  QWidget* statusPage_;
  OtpStatusBadge* badge_;
  ProgressRing* ring_;
  QLabel* statusText_;
  QVariantAnimation* scale_;
  std::unique_ptr<TimerHandle> clearTimer_;
};

}  // namespace tallora
