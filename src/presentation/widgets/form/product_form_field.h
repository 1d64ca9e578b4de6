#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPlainTextEdit;

namespace tallora {

// The labelled text field every form shares: a label above a rounded, filled
// entry with an optional icon, an optional text in front of and behind the
// entry, and under it the message or, without one, the help line. The message
// is the validator's when the last validation failed, otherwise `errorText`.
// Validation runs when the form asks (`validate`), and again on every change
// of the text while the validator's message is shown. With more than one
// line (`setLines`) the entry is a multi-line editor.
class ProductFormField : public QWidget {
  Q_OBJECT

 public:
  using Validator = std::function<std::optional<QString>(const QString& text)>;
  // Applied to the whole text after every edit by the user.
  using InputFilter = std::function<QString(const QString& text)>;

  ProductFormField(const QString& label, char16_t prefixIcon = 0, QWidget* parent = nullptr);

  QLineEdit* lineEdit() const { return edit_; }
  // The multi-line editor, or none for a one-line field.
  QPlainTextEdit* textEdit() const { return multi_; }
  // The widget that takes the keyboard focus.
  QWidget* entry() const;
  QString text() const;
  void setText(const QString& text);
  void setLabel(const QString& label);
  QString label() const { return label_->text(); }
  void setHint(const QString& hint);
  void setHelperText(const std::optional<QString>& helper);
  void setPrefixText(const std::optional<QString>& prefix);
  void setSuffixText(const std::optional<QString>& suffix);
  // From 2 lines up the entry is a multi-line editor between the two heights.
  void setLines(int minLines, int maxLines);
  void setInputFilter(InputFilter filter) { filter_ = std::move(filter); }
  void setErrorText(const std::optional<QString>& error);
  void setValidator(Validator validator) { validator_ = std::move(validator); }
  // Runs the validator; true when it passes (or there is none).
  bool validate();
  // The message shown under the field, empty when none.
  QString shownMessage() const;
  QString helperText() const { return helper_->text(); }

 signals:
  // Every edit by the user, with the whole text.
  void changed(const QString& text);
  void submitted(const QString& text);

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void recheck();
  void refreshMessage();
  void refreshLabel();
  void placeAffixes();
  void userEdited(const QString& text);

  QLabel* label_;
  QLineEdit* edit_;
  QPlainTextEdit* multi_ = nullptr;
  QLabel* prefix_ = nullptr;
  QLabel* suffix_ = nullptr;
  QLabel* message_;
  QLabel* helper_;
  Validator validator_;
  InputFilter filter_;
  std::optional<QString> errorText_;
  std::optional<QString> validationError_;
  bool hasIcon_ = false;
};

}  // namespace tallora
