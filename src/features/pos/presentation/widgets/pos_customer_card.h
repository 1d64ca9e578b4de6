#pragma once

#include "features/customer/domain/entities/customer.h"

#include <QFrame>

class QLabel;
class QVariantAnimation;

namespace tallora {

class ElidedLabel;

// One customer as the customer picker presents it, chosen: an avatar (the
// first letter of the name, a person for the final consumer), the name, the
// identification, the address and e-mail when there are any, and the
// selection mark. A click or Enter on it emits `activated`.
class PosCustomerCard : public QFrame {
  Q_OBJECT

 public:
  explicit PosCustomerCard(QWidget* parent = nullptr);

  static constexpr int kMarkSwitchMs = 160;

  void display(const Customer& customer);

  // The selection mark: shown while selected (as the picker always presents
  // the card); a change fades and scales it in or out.
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  // How much of the mark shows: 0 gone … 1 whole.
  double markShown() const { return mark_; }

  // The avatar's letter ("?" for a blank name), empty for the final consumer's icon.
  QString avatarText() const { return avatarText_; }
  QString nameText() const;
  // The texts shown below the name, in order.
  QStringList detailTexts() const;

  // The first letter a reader sees in `name` (a whole grapheme), in upper case; "?" when blank.
  static QString initialOf(const QString& name);

 signals:
  void activated();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* avatar_;
  ElidedLabel* name_;
  ElidedLabel* identification_;
  QWidget* addressRow_;
  QLabel* address_;
  QWidget* emailRow_;
  ElidedLabel* email_;
  QString avatarText_;
  QWidget* markView_;
  QVariantAnimation* markSwitch_;
  bool selected_ = true;
  double mark_ = 1;
};

}  // namespace tallora
