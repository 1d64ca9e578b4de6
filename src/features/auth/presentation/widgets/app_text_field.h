#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;

namespace tallora {

// A labelled, filled and outlined text field with a leading icon and a message
// line beneath. It checks its text only when asked (`validate`); the outline
// is neutral, in the accent colour while focused and red while a message shows.
// Password fields add an eye button that shows and hides the text.
class AppTextField : public QWidget {
  Q_OBJECT

 public:
  // The message for a text that is not valid; none when it is.
  using Check = std::function<std::optional<QString>(const QString& text)>;

  AppTextField(const QString& label, char16_t leadingIcon, QWidget* parent = nullptr);

  QLineEdit* input() const { return input_; }
  QString text() const;
  void setText(const QString& text);
  void setHint(const QString& hint);
  void setCheck(Check check) { check_ = std::move(check); }

  // Runs the check and shows its message, or hides the message; true when valid.
  bool validate();
  std::optional<QString> errorText() const { return error_; }

  // Hides the text behind an eye button (hidden at first). The button shows
  // the crossed-out eye while the text is hidden, or the open eye when asked.
  void makeObscurable(bool openEyeWhileHidden = false);
  bool isObscured() const;
  void toggleObscured();
  QAction* visibilityAction() const { return visibilityAction_; }

 signals:
  // Enter was pressed in the field (the keyboard's next or done action).
  void submitted();

 private:
  void showError(const std::optional<QString>& message);
  void updateVisibilityIcon();

  QLabel* label_;
  QLineEdit* input_;
  QLabel* message_;
  QAction* visibilityAction_ = nullptr;
  bool openEyeWhileHidden_ = false;
  Check check_;
  std::optional<QString> error_;
};

}  // namespace tallora
