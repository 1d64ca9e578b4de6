#pragma once

#include <QFrame>

class QLineEdit;
class QToolButton;

namespace tallora {

// The quantity of the line edit sheet: a minus button, the quantity field
// (digits, "." and ",") and a plus button. ↑/↓ in the field act as plus and
// minus. A refused quantity turns the box's border red.
class PosQuantityEditor : public QFrame {
  Q_OBJECT

 public:
  explicit PosQuantityEditor(QWidget* parent = nullptr);

  QLineEdit* field() const { return field_; }
  QToolButton* minusButton() const { return minus_; }
  QToolButton* plusButton() const { return plus_; }
  void setCanDecrement(bool can);
  void setInvalid(bool invalid);
  bool isInvalid() const;

 signals:
  void decrementRequested();
  void incrementRequested();
  void textChanged(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* minus_;
  QLineEdit* field_;
  QToolButton* plus_;
};

}  // namespace tallora
