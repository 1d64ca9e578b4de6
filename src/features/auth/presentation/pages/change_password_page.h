#pragma once

#include <QCoroTask>
#include <QWidget>

class QFrame;
class QPushButton;

namespace tallora {

class AppPasswordField;
class ProgressRing;

// Lets a signed-in user replace the password with the current one and a new
// one; where the device offers biometrics the change is confirmed with them
// first. A successful change closes the page. The server ends the user's
// other sessions; this device's session stays as it is.
class ChangePasswordPage : public QWidget {
  Q_OBJECT

 public:
  explicit ChangePasswordPage(QWidget* parent = nullptr);

  AppPasswordField* currentField() const { return current_; }
  AppPasswordField* newPasswordField() const { return password_; }
  AppPasswordField* confirmationField() const { return confirmation_; }
  QPushButton* saveButton() const { return save_; }
  bool isBiometricAvailable() const { return biometricAvailable_; }
  bool isBusy() const { return verifying_ || submitting_; }

  QCoro::Task<> submit();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QCoro::Task<> loadBiometricAvailability();
  void refresh();
  void close();
  void message(const QString& text);

  bool started_ = false;
  bool biometricAvailable_ = false;
  bool verifying_ = false;
  bool submitting_ = false;
  QFrame* notice_;
  AppPasswordField* current_;
  AppPasswordField* password_;
  AppPasswordField* confirmation_;
  QPushButton* save_;
  ProgressRing* ring_;
};

}  // namespace tallora
