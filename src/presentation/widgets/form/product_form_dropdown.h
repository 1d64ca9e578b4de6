#pragma once

#include <QComboBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include <optional>

namespace tallora {

// The labelled dropdown of the forms: a label, a filled rounded selector and
// one message line under it (`errorText`).
class ProductFormDropdown : public QWidget {
  Q_OBJECT

 public:
  explicit ProductFormDropdown(const QString& label, QWidget* parent = nullptr);

  QComboBox* comboBox() const { return combo_; }
  // Replaces the entries (value, text shown) without reporting a change.
  void setItems(const QList<std::pair<QVariant, QString>>& items, const QVariant& selected);
  QVariant value() const { return combo_->currentData(); }
  void setErrorText(const std::optional<QString>& error);
  QString shownMessage() const;

 signals:
  // The user chose another entry.
  void chosen(const QVariant& value);

 private:
  QLabel* label_;
  QComboBox* combo_;
  QLabel* message_;
};

}  // namespace tallora
