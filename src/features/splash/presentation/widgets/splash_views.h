#pragma once

#include "core/security/biometric_failure.h"

#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace tallora {

// The logo mark for the current theme, fading and scaling in. It is on
// screen from the window's first frame: the picture is small and read as the
// logo is first drawn, and the fade starts from a faint logo, not from nothing.
class SplashLogo : public QWidget {
  Q_OBJECT

 public:
  explicit SplashLogo(int size, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int size_;
  QVariantAnimation* entrance_;
  qreal progress_ = 0;  // of the fade and scale, 0 to 1
  std::optional<bool> pictureDark_;  // the theme the picture was read for
  QPixmap picture_;
};

// Logo, wordmark and slogan, with the start-up error and its two actions.
class SplashErrorView : public QWidget {
  Q_OBJECT

 public:
  explicit SplashErrorView(QWidget* parent = nullptr);
  void setError(const QString& text);

 signals:
  void retryRequested();
  void signOutRequested();

 private:
  QLabel* error_;
};

// Asks the user to unlock the app with the device's security.
class BiometricGate : public QWidget {
  Q_OBJECT

 public:
  explicit BiometricGate(QWidget* parent = nullptr);
  void setState(bool authenticating, std::optional<BiometricFailure> failure, int remainingAttempts);

 signals:
  void retryRequested();
  void cancelRequested();

 private:
  QLabel* title_;
  QLabel* message_;
  QWidget* progress_;
  QLabel* remaining_;
  QPushButton* retry_;
  QPushButton* cancel_;
};

}  // namespace tallora
