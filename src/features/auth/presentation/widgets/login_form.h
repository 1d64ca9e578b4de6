#pragma once

#include <QWidget>

class QPushButton;

namespace tallora {

class EmailField;
class LoginButton;
class LoginHeader;
class PasswordField;

// The first sign-in step: header, e-mail, password, "¿Olvidaste tu
// contraseña?" and "Iniciar sesión". It checks its fields only when asked and
// holds no sign-in logic: it asks for a submit or for password recovery.
// Enter in the e-mail goes to the password; Enter in the password submits.
class LoginForm : public QWidget {
  Q_OBJECT

 public:
  explicit LoginForm(QWidget* parent = nullptr);

  EmailField* emailField() const { return email_; }
  PasswordField* passwordField() const { return password_; }
  LoginButton* loginButton() const { return button_; }
  QPushButton* forgotPasswordButton() const { return forgot_; }
  LoginHeader* header() const { return header_; }

  // The button is disabled while loading; Enter in the password still submits.
  void setLoading(bool loading);
  // Checks both fields and focuses the first one that is not valid.
  bool validate();
  // Puts the cursor in the first empty field (the password when the e-mail is typed).
  void focusFirstEmpty();
  // Puts the focus in the password with its text selected, as after a refused sign-in.
  void focusPassword();

 signals:
  void submitRequested();
  void forgotPasswordRequested();

 private:
  LoginHeader* header_;
  EmailField* email_;
  PasswordField* password_;
  QPushButton* forgot_;
  LoginButton* button_;
};

}  // namespace tallora
