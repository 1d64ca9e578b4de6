#pragma once

#include <QCoroTask>
#include <QFrame>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tallora {

// The frame both user forms share: a header (blue icon tile, title, subtitle
// and a close button that works even while saving), the form's sections, an
// error box and the buttons "Cancelar" and, twice as wide, the submit button.
// `present` opens it as a dialog from 760 pixels and as a bottom sheet below.
class UserFormFrame : public QFrame {
  Q_OBJECT

 public:
  // The administration's forms open as dialogs from this window width, as
  // bottom sheets below it; its page switches layouts there too.
  static constexpr int kNarrowWidth = 760;

  UserFormFrame(char16_t icon, const QString& title, const QString& subtitle, const QString& submitText,
                int maxWidth, QWidget* parent = nullptr);

  QPushButton* submitButton() const { return submit_; }
  QPushButton* cancelButton() const { return cancel_; }
  // The error box's text, empty while hidden.
  QString errorText() const;
  int maxWidth() const { return maxWidth_; }

  // Opens `form` over `context` and completes once it has closed.
  static QCoro::Task<> present(QWidget* context, UserFormFrame* form);

 signals:
  void closeRequested();

 protected:
  QVBoxLayout* body() const { return body_; }
  // The small capitals over a group of the form's fields.
  static QLabel* sectionTitle(const QString& text, QWidget* parent);
  // Puts the error box right below `above`, a widget of the body; none: at the end.
  void placeError(QWidget* above);
  void setError(const std::optional<QString>& message);
  void setSaving(bool saving);
  virtual void submit() = 0;

 private:
  int maxWidth_;
  QVBoxLayout* body_;
  QFrame* error_;
  QLabel* errorText_;
  QPushButton* cancel_;
  QPushButton* submit_;
  char16_t submitIcon_;
};

}  // namespace tallora
