#pragma once

#include <QCoroTask>

#include <optional>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace tallora {

class AppTextField;
class ProgressRing;

// Asks for a password-recovery link: the e-mail (filled with what the login
// form held), "Enviar enlace", then "Revisa tu correo" once it went out.
class ForgotPasswordForm : public QWidget {
  Q_OBJECT

 public:
  // Sends the recovery request for the typed address; fails when it could not.
  using Send = std::function<QCoro::Task<>(QString email)>;

  ForgotPasswordForm(const QString& email, Send send, std::function<void()> onBack, QWidget* parent = nullptr);

  AppTextField* emailField() const { return email_; }
  QPushButton* sendButton() const { return send_; }
  QPushButton* backButton() const { return back_; }
  bool isSending() const { return sending_; }
  bool isSent() const { return sent_; }

  // Any text with an "@" once trimmed; otherwise "Ingresa un correo válido.".
  static std::optional<QString> check(const QString& text);

  QCoro::Task<> sendLink();

 private:
  void refresh();

  Send sendAction_;
  bool sending_ = false;
  bool sent_ = false;
  QLabel* icon_;
  QLabel* title_;
  QLabel* line_;
  AppTextField* email_;
  QPushButton* send_;
  ProgressRing* ring_;
  QPushButton* back_;
};

}  // namespace tallora
