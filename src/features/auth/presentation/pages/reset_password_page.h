#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace tallora {

class AppTextField;
class ProgressRing;

// The public page where a user who asked for recovery sets a new password with
// the token of the recovery link. Every way out leads to the route "login".
// Enter in "Nueva contraseña" goes to the confirmation; Enter there saves.
class ResetPasswordPage : public QWidget {
  Q_OBJECT

 public:
  explicit ResetPasswordPage(QString token, QWidget* parent = nullptr);

  const QString& token() const { return token_; }
  // A token of the form the server issues; the page asks for the link otherwise.
  bool hasToken() const;
  bool isDone() const { return done_; }
  bool isSubmitting() const { return submitting_; }
  AppTextField* newPasswordField() const { return password_; }
  AppTextField* confirmationField() const { return confirmation_; }
  QPushButton* saveButton() const { return save_; }
  AppTextField* linkField() const { return link_; }
  QPushButton* useLinkButton() const { return useLink_; }

  // Takes the token of a recovery link the user pasted; false (and the
  // field says why) when it holds none.
  bool useLink(const QString& link);

  // Saves the new password: checks the form, sends it, then shows the result.
  QCoro::Task<> submit();

 private:
  void showBody();
  void setSubmitting(bool submitting);
  void goToLogin();
  void message(const QString& text);

  QString token_;
  bool submitting_ = false;
  bool done_ = false;
  QLabel* heading_;
  QLabel* subtitle_;
  QStackedWidget* bodies_;
  AppTextField* password_;
  AppTextField* confirmation_;
  AppTextField* link_;
  QPushButton* useLink_;
  QPushButton* save_;
  ProgressRing* saveRing_;
  QPushButton* back_;
};

}  // namespace tallora
