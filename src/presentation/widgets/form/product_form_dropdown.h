#pragma once

#include <QComboBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace tallora {

// The labelled dropdown of the forms: a label, a filled rounded selector that
// shows its hint while no value is chosen, and under it the message or, without
// one, the help line. The message is the validator's when the last validation
// failed, otherwise `errorText`; a new value forgets the old validation.
class ProductFormDropdown : public QWidget {
  Q_OBJECT

 public:
  using Validator = std::function<std::optional<QString>(const QVariant& value)>;

  explicit ProductFormDropdown(const QString& label, QWidget* parent = nullptr);
  ProductFormDropdown(const QString& label, char16_t prefixIcon, QWidget* parent = nullptr);

  QComboBox* comboBox() const { return combo_; }
  // Replaces the entries (value, text shown) without reporting a change; a
  // selection that is not among them shows the hint.
  void setItems(const QList<std::pair<QVariant, QString>>& items, const QVariant& selected);
  // Shows `selected`, or the hint when it is not an entry.
  void setValue(const QVariant& selected);
  QVariant value() const { return combo_->currentIndex() < 0 ? QVariant() : combo_->currentData(); }
  QString shownText() const { return combo_->currentIndex() < 0 ? QString() : combo_->currentText(); }
  void setHint(const QString& hint) { combo_->setPlaceholderText(hint); }
  void setHelperText(const std::optional<QString>& helper);
  void setErrorText(const std::optional<QString>& error);
  void setValidator(Validator validator) { validator_ = std::move(validator); }
  bool validate();
  QString shownMessage() const;

 signals:
  // The user chose another entry.
  void chosen(const QVariant& value);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refreshMessage();

  QLabel* label_;
  QComboBox* combo_;
  QLabel* message_;
  QLabel* helper_;
  Validator validator_;
  std::optional<QString> errorText_;
  std::optional<QString> validationError_;
  char16_t prefixIcon_ = 0;
};

}  // namespace tallora
