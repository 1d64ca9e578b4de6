#pragma once

#include <QLabel>

namespace tallora {

// A borderless chip: the label in its colour on the same colour at 12 %.
class UserBadge : public QLabel {
  Q_OBJECT

 public:
  UserBadge(const QString& text, const QString& colour, QWidget* parent = nullptr);

  static UserBadge* role(const QString& role, QWidget* parent = nullptr);
  // The code with spaces for "_": PENDING VERIFICATION.
  static UserBadge* status(const QString& status, QWidget* parent = nullptr);
};

}  // namespace tallora
