#pragma once

#include "features/customer/domain/entities/customer.h"

#include <QFrame>

class QLabel;

namespace tallora {

// One customer as the customer picker presents it, chosen: an avatar (the
// first letter of the name, a person for the final consumer), the name, the
// identification, the address and e-mail when there are any, and the
// selection mark. A click or Enter on it emits `activated`.
class PosCustomerCard : public QFrame {
  Q_OBJECT

 public:
  explicit PosCustomerCard(QWidget* parent = nullptr);

  void display(const Customer& customer);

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
  QLabel* name_;
  QLabel* identification_;
  QWidget* addressRow_;
  QLabel* address_;
  QWidget* emailRow_;
  QLabel* email_;
  QString avatarText_;
};

}  // namespace tallora
