#pragma once

#include <QLabel>

namespace tallora {

// A borderless chip: the label in its colour on the same colour at 12 %.
class UserBadge : public QLabel {
  Q_OBJECT

 public:
  // A role's badge in its hue, the same in both themes.
  static UserBadge* role(const QString& role, QWidget* parent = nullptr);
  // A status's badge in its state's role (active, pending, inactive), with
  // spaces for "_": PENDING VERIFICATION.
  static UserBadge* status(const QString& status, QWidget* parent = nullptr);

 private:
  // `colour` and `tint` as style sheet colours ("@name" roles or names).
  UserBadge(const QString& text, const QString& colour, const QString& tint, QWidget* parent);
};

}  // namespace tallora
