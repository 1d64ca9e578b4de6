#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tallora {

// The labelled text field every form shares: a label above a rounded, filled
// entry with an optional icon, and one message line under it. The message is
// the validator's when the last validation failed, otherwise `errorText`.
// Validation runs only when the form asks (`validate`).
class ProductFormField : public QWidget {
  Q_OBJECT

 public:
  using Validator = std::function<std::optional<QString>(const QString& text)>;

  ProductFormField(const QString& label, char16_t prefixIcon = 0, QWidget* parent = nullptr);

  QLineEdit* lineEdit() const { return edit_; }
  QString text() const { return edit_->text(); }
  void setText(const QString& text) { edit_->setText(text); }
  void setLabel(const QString& label);
  QString label() const { return label_->text(); }
  void setHint(const QString& hint) { edit_->setPlaceholderText(hint); }
  void setErrorText(const std::optional<QString>& error);
  void setValidator(Validator validator) { validator_ = std::move(validator); }
  // Runs the validator; true when it passes (or there is none).
  bool validate();
  // The message shown under the field, empty when none.
  QString shownMessage() const;

 signals:
  // Every edit by the user, with the whole text.
  void changed(const QString& text);
  void submitted(const QString& text);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void refreshMessage();

  QLabel* label_;
  QLineEdit* edit_;
  QLabel* message_;
  Validator validator_;
  std::optional<QString> errorText_;
  std::optional<QString> validationError_;
};

}  // namespace tallora
