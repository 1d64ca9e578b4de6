#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedLayout;

namespace tallora {

// A line's unit price, "$" and two decimals; a double click edits it in place.
// Confirming (Enter or leaving the field) reports a finite price of 0 or more
// that differs from the current one; anything else is dropped and the price
// shown again. Escape cancels.
class PosInlinePrice : public QWidget {
  Q_OBJECT

 public:
  explicit PosInlinePrice(QWidget* parent = nullptr);

  void setPrice(double price);
  double price() const { return price_; }
  void setEditable(bool editable);
  bool isEditing() const;
  QLineEdit* editor() const { return editor_; }
  QLabel* label() const { return label_; }
  void startEditing();

 signals:
  void priceChanged(double price);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void finishEditing(bool confirm);

  QStackedLayout* stack_;
  QLabel* label_;
  QLineEdit* editor_;
  double price_ = 0;
  bool editable_ = true;
  bool finishing_ = false;
};

}  // namespace tallora
